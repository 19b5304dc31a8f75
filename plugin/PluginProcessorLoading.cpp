// Loading soundfonts for one processor: requests from the editor go to the pool's one
// thread; the newest request's result is installed in the engine.

#include "plugin/PluginProcessor.h"

#include "plugin/FilesystemPath.h"
#include "plugin/PluginSoundfont.h"
#include "plugin/UserSettings.h"

namespace
{
const char* const tooManySoundfontsText = "too many soundfonts are still playing, try again in a moment";
}

void PluginProcessor::loadSoundfont(const juce::File& file)
{
    int requestId = 0;
    {
        // With the install lock, a job finishing now cannot clear `loading` after it is set.
        const std::lock_guard<std::mutex> lock(installMutex);
        requestId = ++loadRequestId;
        loading = true;
    }
    sendChangeMessage();

    // The job never looks at the pool's stop request: a load that has begun runs to its end.
    pool.addJob([this, file, requestId] {
        // A newer request or a restore came while this job waited: its job installs, and
        // reading a large soundfont here would only delay it.
        if (requestId != loadRequestId.load())
            return;
        std::string error;
        auto handle = PluginSoundfont::load(toFilesystemPath(file), error);
        const juce::String path = file.getFullPathName();
        const juce::String text = handle ? juce::String() : textFromUtf8(error);
        if (installIfNewest(requestId, [&] { setSoundfont(handle, path, text); }))
            sendChangeMessage();
        // A stale result is dropped here, outside every lock.
        handle.reset();
    });
}

bool PluginProcessor::installIfNewest(int requestId, const std::function<void()>& install)
{
    // The check and the install are one step: no newer request or state restore can come
    // between them and then be overwritten by an older result.
    const std::lock_guard<std::mutex> lock(installMutex);
    if (requestId != loadRequestId.load())
        return false;
    install();
    loading = false;
    return true;
}

void PluginProcessor::setSoundfont(std::shared_ptr<PluginSoundfont> handle, const juce::String& path,
                                   juce::String text)
{
    if (handle)
    {
        // The engine mutex is taken inside with no other lock of ours but the install lock;
        // soundfontLock only after it returns.
        if (engine.installSoundfont(handle->shareModel()))
        {
            const juce::ScopedLock lock(soundfontLock);
            soundfontPath = path;
            soundfont = std::move(handle);
        }
        else
        {
            text = tooManySoundfontsText;
        }
    }
    {
        const juce::ScopedLock lock(soundfontLock);
        errorText = text;
    }
    if (text.isEmpty() && isRegularFile(path))
        if (auto* userSettings = settings.getUserSettings())
            addRecentFile(*userSettings, path);
}
