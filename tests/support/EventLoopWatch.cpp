#include "support/EventLoopWatch.h"

#include <QtCore/qtestsupport_core.h>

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

bool EventLoopWatch::waitForTick()
{
    const int before = ticks_;
    return QTest::qWaitFor([&] { return ticks_ > before; });
}
