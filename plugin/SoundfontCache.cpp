#include "plugin/SoundfontCache.h"

#include <map>
#include <mutex>

#include "plugin/PluginSoundfont.h"

namespace
{
struct CacheEntry
{
    std::mutex loadMutex; // held while a load of this key runs
    std::weak_ptr<PluginSoundfont> soundfont; // written with both mutexes held
};

// Lock order: an entry's mutex may be held while the cache mutex is taken, never the
// reverse.
struct SoundfontCache
{
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<CacheEntry>> entries;
};

SoundfontCache& processCache()
{
    static SoundfontCache cache;
    return cache;
}

// Drops the entries that no handle and no other thread uses any more.
void purgeDeadEntries(SoundfontCache& cache)
{
    for (auto entry = cache.entries.begin(); entry != cache.entries.end();)
    {
        const bool unused = !entry->second || (entry->second.use_count() == 1 && entry->second->soundfont.expired());
        entry = unused ? cache.entries.erase(entry) : std::next(entry);
    }
}
} // namespace

std::shared_ptr<PluginSoundfont> loadCachedSoundfont(const std::string& key, const SoundfontLoader& loader,
                                                     const SoundfontMatcher& matcher)
{
    SoundfontCache& cache = processCache();
    std::shared_ptr<CacheEntry> entry;
    {
        const std::lock_guard<std::mutex> cacheLock(cache.mutex);
        purgeDeadEntries(cache);
        auto& slot = cache.entries[key];
        if (!slot)
            slot = std::make_shared<CacheEntry>();
        entry = slot;
    }

    const std::lock_guard<std::mutex> entryLock(entry->loadMutex);
    if (auto cached = entry->soundfont.lock())
    {
        if (!matcher || matcher(*cached))
            return cached;
        // Same key, other bytes: load them, but keep the entry on the handle it names.
        return loader();
    }
    auto loaded = loader();
    if (loaded)
    {
        const std::lock_guard<std::mutex> cacheLock(cache.mutex);
        entry->soundfont = loaded;
    }
    return loaded;
}
