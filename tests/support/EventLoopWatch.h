#pragma once

#include <QElapsedTimer>
#include <QTimer>

// Measures how long the event loop of this thread went without turning: a short timer notes
// every tick, and the longest gap between two ticks is the longest stall.
class EventLoopWatch {
public:
    explicit EventLoopWatch(int tickMs = 5);

    qint64 longestStallMs() const { return longestGapMs_; }
    int ticks() const { return ticks_; }
    // Turns the event loop until it ticks once more, so a stall in the step just taken counts too.
    bool waitForTick();

private:
    void tick();

    QTimer timer_;
    QElapsedTimer sinceLastTick_;
    qint64 longestGapMs_ = 0;
    int ticks_ = 0;
};
