#pragma once

#include "platform/NetworkInterfaceInfo.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class Reachability;

// The process's view of the network: whether the internet is reachable, logged with the
// current interface and re-posted as "ReachabilityStateChanged" on every change.
class MRXNetworkMonitor : public QObject {
    Q_OBJECT
public:
    using InterfaceInfoReader = std::function<NetworkInterfaceInfo()>;

    explicit MRXNetworkMonitor(std::unique_ptr<Reachability> reachability,
                               InterfaceInfoReader interfaceInfo = &NetworkInterfaceInfo::current);
    ~MRXNetworkMonitor() override;

    // Safe to read from any thread.
    bool isReachable() const { return isNetworkReachable_.load(); }

    static QString stateChangedNotificationName();

private:
    void reachabilityChanged(const QVariant &object);

    std::unique_ptr<Reachability> reachability_;
    InterfaceInfoReader interfaceInfo_;
    std::atomic<bool> isNetworkReachable_{false};
};
