#include "support/EventLoopWatch.h"

#include <algorithm>

EventLoopWatch::EventLoopWatch(int tickMs)
{
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start(tickMs);
    sinceLastTick_.start();
}

void EventLoopWatch::tick()
{
    ++ticks_;
    longestGapMs_ = std::max(longestGapMs_, sinceLastTick_.restart());
}
