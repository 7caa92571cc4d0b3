#pragma once

#include <QHash>

#include <atomic>
#include <mutex>
#include <thread>

// Watches the RTP packets crossing the loopback interface, as a capture on the wire would, and
// keeps the longest gap between two packets of each stream (by destination port). Runs on a thread
// of its own with the kernel's arrival times, so a busy GUI thread does not show as a gap. Needs
// the right to capture (root, or a namespace of its own).
class RtpGapWatch {
public:
    RtpGapWatch() = default;
    ~RtpGapWatch();
    RtpGapWatch(const RtpGapWatch &) = delete;
    RtpGapWatch &operator=(const RtpGapWatch &) = delete;

    bool start();
    void stop();

    // Destination port to longest gap in milliseconds, for every stream seen with two packets or more.
    QHash<int, double> longestGapsMs() const;
    // Packets counted so far, over all streams.
    int packets() const;

private:
    void capture();

    int socket_ = -1;
    std::atomic<bool> running_ = false;
    std::thread thread_;
    mutable std::mutex mutex_;
    QHash<int, double> lastArrivalMs_;
    QHash<int, double> longestGapMs_;
    int packets_ = 0;
};
