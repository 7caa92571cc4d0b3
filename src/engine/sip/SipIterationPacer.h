#pragma once

#include <chrono>

// Chooses how long the SIP core may sleep before its next iteration: a few milliseconds while
// the stack has work under way (a transaction, a call changing state, a start or stop), or
// shortly after anything happened; the idle interval otherwise, so a signed-in program that
// has nothing to do hardly wakes. Incoming traffic does not wait for either: the endpoint
// iterates as soon as a SIP socket becomes readable.
class SipIterationPacer {
public:
    using Clock = std::chrono::steady_clock;

    struct Intervals {
        std::chrono::milliseconds busy{2};
        // Bounds how late a stack timer (registration and subscription refresh, keep-alive,
        // retransmission) can fire while nothing else wakes the core.
        std::chrono::milliseconds idle{500};
        // How long the busy pace outlasts the last sign of activity.
        std::chrono::milliseconds linger{250};
    };

    const Intervals &intervals() const { return intervals_; }
    void setIntervals(const Intervals &intervals) { intervals_ = intervals; }

    // Something happened (a state change, traffic, a request of ours): busy for a while.
    void noteActivity(Clock::time_point now) { lastActivity_ = now; }
    // The stack reports work under way that needs prompt iteration until it ends.
    void setStackBusy(bool busy) { stackBusy_ = busy; }

    bool isBusy(Clock::time_point now) const;
    std::chrono::milliseconds nextInterval(Clock::time_point now) const;

private:
    Intervals intervals_ = Intervals();
    Clock::time_point lastActivity_{};
    bool stackBusy_ = false;
};
