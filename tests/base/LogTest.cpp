#include "base/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Counts lines that arrive after it was taken out: a sink being destroyed must get none.
class RetiringSink : public LogSink {
public:
    void write(const LogMessage &) override
    {
        if (retired)
            ++linesAfterRetirement;
        std::this_thread::yield(); // widens the window a late line would fall into
    }

    std::atomic<bool> retired{false};
    std::atomic<int> linesAfterRetirement{0};
};

TEST(Log, ASinkThatWasTakenOutGetsNoLineFromAnotherThread)
{
    RetiringSink sink;
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop)
            Log::write(LogFlagInfo, LogContextApp, "worker", __FILE__, __LINE__, QStringLiteral("line"));
    });
    for (int round = 0; round < 20000; ++round) {
        sink.retired = false;
        Log::setSink(&sink);
        std::this_thread::yield();
        Log::setSink(nullptr);
        sink.retired = true;
    }
    stop = true;
    worker.join();
    EXPECT_EQ(sink.linesAfterRetirement, 0);
}

} // namespace
