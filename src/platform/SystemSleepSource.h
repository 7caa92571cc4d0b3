#pragma once

#include <QObject>

// Tells when the machine is about to sleep and when it woke. While it reports a coming
// sleep it may hold the sleep back a little, until the listener releases it.
class SystemSleepSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The listener is done with what had to happen before sleep.
    virtual void releaseSleepDelay() { }

signals:
    void willSleep();
    void didWake();
};
