#pragma once

#include "platform/SystemSleepSource.h"

#include <QTimer>

#include <chrono>

// Sleep and wake from systemd-logind's PrepareForSleep on the system bus. It holds a "delay"
// inhibitor while awake, so a sign-out can leave before the machine sleeps; the delay ends when
// the listener releases it or after the longest hold, whichever comes first. Every bus call is
// asynchronous: nothing here waits on the bus.
class LogindSleepSource : public SystemSleepSource {
    Q_OBJECT
public:
    explicit LogindSleepSource(std::chrono::milliseconds longestHold = std::chrono::seconds(3),
                               QObject *parent = nullptr);
    ~LogindSleepSource() override;

    void releaseSleepDelay() override;
    bool holdsSleepDelay() const { return inhibitor_ >= 0; }

signals:
    void sleepDelayTaken();

private slots:
    void prepareForSleep(bool sleeping);

private:
    void takeSleepDelay();
    void closeInhibitor();

    int inhibitor_ = -1;
    QTimer longestHold_;
    bool sleeping_ = false;
};
