#pragma once

#include <clap/host.h>
#include <clap/ext/timer-support.h>

#include "plugin/clap/ClapExtraExtensions.h"

#include <memory>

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

    bool isHostDriven() const;
    void onTimer(clap_id timer);
    void onFd(int fd);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace orvanelle::clap
