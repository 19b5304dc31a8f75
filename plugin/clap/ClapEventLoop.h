#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include <clap/host.h>
#include <clap/ext/timer-support.h>

#include "plugin/clap/ClapExtraExtensions.h"

#include <memory>
#include <vector>

namespace orvanelle::clap
{
// Drives JUCE's Linux event loop for one plug-in instance. A host with timer support
// becomes JUCE's message thread and services its queue from a timer; its posix-fd support,
// when present, gets JUCE's file descriptors so that messages and X11 events arrive without
// waiting for the next tick. A host without timer support leaves JUCE on a message thread
// of its own, as JUCE's other Linux clients do.
class ClapEventLoop
{
public:
    explicit ClapEventLoop(const clap_host_t& host);
    ~ClapEventLoop();

    bool isHostDriven() const { return timerId != CLAP_INVALID_ID; }

    void onTimer(clap_id timer);
    void onFd(int fd);

private:
    class FdRegistry;

    const clap_host_t& host;
    const clap_host_timer_support_t* hostTimer = nullptr;
    const clap_host_posix_fd_support_t* hostFd = nullptr;
    clap_id timerId = CLAP_INVALID_ID;

    juce::SharedResourcePointer<juce::ScopedJuceInitialiser_GUI> juceRuntime;
    std::unique_ptr<juce::SharedResourcePointer<juce::HostDrivenEventLoop>> hostDrivenLoop;
    std::unique_ptr<juce::SharedResourcePointer<juce::MessageThread>> ownMessageThread;
    juce::SharedResourcePointer<FdRegistry> fdRegistry;
};
} // namespace orvanelle::clap
