#pragma once

#include <QObject>
#include <QPointer>

// Where reachability flags come from: the system's network information, or a source
// a test injects. Only bit 2 (reachable) is ever set on Linux: there is no per-host
// reachability and no "connection required / on demand / intervention" state to report.
class NetworkReachabilitySource : public QObject {
    Q_OBJECT
public:
    static constexpr quint32 kReachableFlag = 2;

    using QObject::QObject;

    virtual quint32 flags() const = 0;

    // The injected source, else the system's (made on first use, on the GUI thread).
    static NetworkReachabilitySource *current();
    // Makes every later reader use this source; nullptr goes back to the system's.
    static void inject(NetworkReachabilitySource *source);

signals:
    // The flags may have changed; readers compare with what they saw last.
    void flagsChanged(quint32 flags);
};
