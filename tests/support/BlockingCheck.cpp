#include "tests/support/BlockingCheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

bool returnsWithoutBlocking(const std::function<void()>& call, const std::vector<std::filesystem::path>& fifos)
{
    using namespace std::chrono_literals;
    std::packaged_task<void()> task(call);
    auto finished = task.get_future();
    std::thread runner(std::move(task));
    const bool returned = finished.wait_for(60s) == std::future_status::ready;
    // A reader waiting in open() is let go by a writer's open; one waiting in read() by the
    // writer's close, which it reads as the end of the file.
    while (finished.wait_for(10ms) != std::future_status::ready)
        for (const auto& fifo : fifos)
        {
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
        }
    runner.join();
    finished.get(); // rethrows what the call threw
    return returned;
}
