// JUCE's Linux message-thread helpers need its X11 declarations, kept to this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "plugin/clap/ClapEventLoop.h"

#include <algorithm>
#include <vector>

namespace orvanelle::clap
{
namespace
{
// The period asked of the host timer; each tick processes JUCE's pending messages.
constexpr uint32_t timerPeriodMs = 10;

// JUCE's file descriptors are process-wide, so they are registered with one host at a time:
// the first instance's host that offers posix-fd support. When that instance goes, the next
// one takes over.
class FdRegistry : private juce::LinuxEventLoopInternal::Listener
{
public:
    // The registry hears of changes to JUCE's fd set for its whole lifetime, and its destructor
    // withdraws the fds from the active host before it stops listening.
    FdRegistry() { juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*this); }

    ~FdRegistry() override
    {
        detach();
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*this);
    }

    void add(const clap_host_t* host, const clap_host_posix_fd_support_t* support)
    {
        // Detaching first withdraws every fd from the current host, so adding or removing never
        // leaves an fd registered with a host that is no longer the front one.
        detach();
        hosts.push_back({host, support});
        attach();
    }

    void remove(const clap_host_t* host)
    {
        detach();
        hosts.erase(std::remove_if(hosts.begin(), hosts.end(),
                                   [host](const Entry& e) { return e.host == host; }),
                    hosts.end());
        attach();
    }

private:
    struct Entry
    {
        const clap_host_t* host = nullptr;
        const clap_host_posix_fd_support_t* support = nullptr;
    };

    // JUCE calls this when its fd set changes; registering again from scratch keeps the active
    // host's set equal to JUCE's.
    void fdCallbacksChanged() override
    {
        detach();
        attach();
    }

    void attach()
    {
        if (hosts.empty())
            return;
        // Only the front entry, the earliest host still present, gets the fds; later hosts wait in
        // order.
        active = hosts.front();
        for (int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            if (active.support->register_fd(active.host, fd, CLAP_POSIX_FD_READ))
                registered.push_back(fd);
    }

    void detach()
    {
        for (int fd : registered)
            active.support->unregister_fd(active.host, fd);
        registered.clear();
        active = {};
    }

    std::vector<Entry> hosts;
    Entry active;
    std::vector<int> registered;
};
} // namespace

struct ClapEventLoop::Impl
{
    explicit Impl(const clap_host_t& hostIn) : host(hostIn) {}

    const clap_host_t& host;
    const clap_host_timer_support_t* hostTimer = nullptr;
    const clap_host_posix_fd_support_t* hostFd = nullptr;
    clap_id timerId = CLAP_INVALID_ID;

    // While any instance exists, these reference-counted shared objects keep JUCE's GUI runtime
    // initialised and the fd registry alive.
    juce::SharedResourcePointer<juce::ScopedJuceInitialiser_GUI> juceRuntime;
    std::unique_ptr<juce::SharedResourcePointer<juce::HostDrivenEventLoop>> hostDrivenLoop;
    std::unique_ptr<juce::SharedResourcePointer<juce::MessageThread>> ownMessageThread;
    juce::SharedResourcePointer<FdRegistry> fdRegistry;
};

ClapEventLoop::ClapEventLoop(const clap_host_t& host) : impl(std::make_unique<Impl>(host))
{
    auto& hostTimer = impl->hostTimer;
    auto& hostFd = impl->hostFd;
    auto& timerId = impl->timerId;
    hostTimer = static_cast<const clap_host_timer_support_t*>(host.get_extension(&host, CLAP_EXT_TIMER_SUPPORT));
    hostFd = static_cast<const clap_host_posix_fd_support_t*>(host.get_extension(&host, CLAP_EXT_POSIX_FD_SUPPORT));

    // Host-driven mode needs a timer the host accepts; JUCE's messages are then processed from the
    // host's timer callbacks through onTimer.
    if (hostTimer != nullptr && hostTimer->register_timer != nullptr
        && hostTimer->register_timer(&host, timerPeriodMs, &timerId))
    {
        impl->hostDrivenLoop = std::make_unique<juce::SharedResourcePointer<juce::HostDrivenEventLoop>>();
        // Fds are handed to the host only in host-driven mode, and only when both register and
        // unregister calls exist, since detach calls unregister_fd.
        if (hostFd != nullptr && hostFd->register_fd != nullptr && hostFd->unregister_fd != nullptr)
            impl->fdRegistry->add(&host, hostFd);
    }
    else
    {
        // Resetting the id means onTimer matches no tick when the host refused the timer.
        timerId = CLAP_INVALID_ID;
        // Without a host timer, JUCE runs messages on its own message thread, which every instance
        // in this mode shares.
        impl->ownMessageThread = std::make_unique<juce::SharedResourcePointer<juce::MessageThread>>();
    }
}

ClapEventLoop::~ClapEventLoop()
{
    if (isHostDriven())
    {
        // These steps run only in host-driven mode, where the timer was registered; the fds are
        // withdrawn before the timer.
        impl->fdRegistry->remove(&impl->host);
        impl->hostTimer->unregister_timer(&impl->host, impl->timerId);
    }
}

bool ClapEventLoop::isHostDriven() const
{
    return impl->hostDrivenLoop != nullptr;
}

void ClapEventLoop::onTimer(clap_id timer)
{
    // Ticks from any other timer the host delivers are ignored.
    if (timer == impl->timerId && impl->hostDrivenLoop != nullptr)
        (*impl->hostDrivenLoop)->processPendingEvents();
}

void ClapEventLoop::onFd(int fd)
{
    if (impl->hostDrivenLoop == nullptr)
        return;
    // The host calls this on its own thread, which becomes JUCE's message thread before JUCE's
    // handler for that fd runs.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
}
} // namespace orvanelle::clap
