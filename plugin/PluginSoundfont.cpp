#include "plugin/PluginSoundfont.h"

#include <algorithm>
#include <exception>
#include <new>
#include <system_error>

#include "plugin/SoundfontCache.h"
#include "plugin/SoundfontCacheKey.h"

namespace
{
// The synthesiser plays with the first built-in default-modulator set.
constexpr int defaultModulatorSet = 1;

// Runs a model loader so that nothing it throws leaves the loading thread: the SFZ
// side may throw on a name it cannot convert, and any step may run out of memory.
template <typename Load>
std::unique_ptr<SynthSoundfontFile> loadGuarded(std::string& error, Load load)
{
    try
    {
        return load();
    }
    catch (const std::bad_alloc&)
    {
        error = "not enough memory";
    }
    catch (const std::exception&)
    {
        error = "cannot open the file";
    }
    return nullptr;
}
} // namespace

PluginSoundfont::PluginSoundfont(std::unique_ptr<SynthSoundfontFile> model, std::vector<char> fileBytes)
    : soundfontFile(std::move(model)), bytes(std::move(fileBytes))
{
}

std::shared_ptr<SynthSoundfontFile> PluginSoundfont::shareModel()
{
    return std::shared_ptr<SynthSoundfontFile>(shared_from_this(), soundfontFile.get());
}

std::shared_ptr<PluginSoundfont> PluginSoundfont::load(const std::filesystem::path& path, std::string& error)
{
    // A path that cannot be made canonical (missing, no access) keys as it was given.
    std::error_code failure;
    std::filesystem::path canonical = path.empty() ? path : std::filesystem::canonical(path, failure);
    if (failure)
        canonical = path;

    const auto loader = [&]() -> std::shared_ptr<PluginSoundfont> {
        auto model = loadGuarded(error, [&] {
            return SynthSoundfontFile::loadFromFile(path, error, defaultModulatorSet);
        });
        if (!model)
            return nullptr;
        return std::shared_ptr<PluginSoundfont>(new PluginSoundfont(std::move(model), {}));
    };
    return loadCachedSoundfont(fileCacheKey(canonical), loader, {});
}

std::shared_ptr<PluginSoundfont> PluginSoundfont::load(const char* data, size_t size, std::string& error)
{
    const auto loader = [&]() -> std::shared_ptr<PluginSoundfont> {
        std::vector<char> copy;
        auto model = loadGuarded(error, [&] {
            copy.assign(data, data + size);
            return SynthSoundfontFile::loadFromMemory(data, size, error);
        });
        if (!model)
            return nullptr;
        return std::shared_ptr<PluginSoundfont>(new PluginSoundfont(std::move(model), std::move(copy)));
    };
    // Equal hashes of different bytes must not share a handle.
    const auto matcher = [&](const PluginSoundfont& cached) {
        return cached.bytes.size() == size && std::equal(cached.bytes.begin(), cached.bytes.end(), data);
    };
    return loadCachedSoundfont(contentCacheKey(data, size), loader, matcher);
}
