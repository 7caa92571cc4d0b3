#pragma once

#include "platform/SystemSleepSource.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QTimer>

#include <chrono>

// Sleep and wake from systemd-logind's PrepareForSleep on the system bus. It holds a "delay"
// inhibitor while awake, so a sign-out can leave before the machine sleeps; the delay ends when
// the listener releases it or after the longest hold, whichever comes first. Every bus call is
// asynchronous: nothing here waits on the bus.
class LogindSleepSource : public SystemSleepSource {
    Q_OBJECT
public:
    explicit LogindSleepSource(QDBusConnection bus = QDBusConnection::systemBus(),
                               std::chrono::milliseconds longestHold = std::chrono::seconds(3),
                               QObject *parent = nullptr);

    void releaseSleepDelay() override;
    bool holdsSleepDelay() const { return inhibitor_.isValid(); }

signals:
    void sleepDelayTaken();

private slots:
    void prepareForSleep(bool sleeping);

private:
    void takeSleepDelay();

    QDBusConnection bus_;
    QDBusUnixFileDescriptor inhibitor_;
    QTimer longestHold_;
    bool sleeping_ = false;
};
