#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class NetworkReachabilitySource;

// One reachability target and its changes. Linux has no per-host reachability, so every
// target follows the machine's one network state (see NetworkReachabilitySource).
class Reachability : public QObject {
    Q_OBJECT
public:
    enum Flag : quint32 {
        TransientConnection = 1,
        Reachable = 2,
        ConnectionRequired = 4,
        ConnectionOnTraffic = 8,
        InterventionRequired = 16,
        ConnectionOnDemand = 32,
        IsLocalAddress = 0x10000,
        IsDirect = 0x20000,
    };
    enum Status { NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

    static std::unique_ptr<Reachability> reachabilityForInternetConnection();
    static std::unique_ptr<Reachability> reachabilityWithHostname(const QString &hostname);

    explicit Reachability(NetworkReachabilitySource *source);
    ~Reachability() override;

    std::function<void(Reachability &)> reachableBlock;
    std::function<void(Reachability &)> unreachableBlock;
    std::function<void(Reachability &, quint32 flags)> reachabilityBlock;
    bool reachableOnWWAN = true;

    // Idempotent: a second start keeps the one registration and answers true.
    bool startNotifier();
    void stopNotifier();

    static bool isReachableWithFlags(quint32 flags);
    bool isReachable() const;
    bool isReachableViaWWAN() const { return false; }
    bool isReachableViaWiFi() const;
    bool isConnectionRequired() const;
    bool connectionRequired() const { return isConnectionRequired(); }
    bool isConnectionOnDemand() const;
    bool isInterventionRequired() const;
    Status currentReachabilityStatus() const;
    quint32 reachabilityFlags() const;
    QString currentReachabilityString() const;
    QString currentReachabilityFlags() const;
    static QString flagsText(quint32 flags);
    QString description() const;

    static QString changedNotificationName();

private:
    void flagsMayHaveChanged(quint32 flags);

    QPointer<NetworkReachabilitySource> source_;
    QMetaObject::Connection notifier_;
    quint32 lastFlags_ = 0;
};
