#include "signin/Reachability.h"

#include "base/MainThread.h"
#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "platform/NetworkReachabilitySource.h"

std::unique_ptr<Reachability> Reachability::reachabilityForInternetConnection()
{
    return std::make_unique<Reachability>(NetworkReachabilitySource::current());
}

std::unique_ptr<Reachability> Reachability::reachabilityWithHostname(const QString &)
{
    return reachabilityForInternetConnection();
}

Reachability::Reachability(NetworkReachabilitySource *source)
    : source_(source)
{
}

Reachability::~Reachability()
{
    stopNotifier();
}

QString Reachability::changedNotificationName()
{
    return QStringLiteral("kReachabilityChangedNotification");
}

bool Reachability::startNotifier()
{
    if (notifier_)
        return true;
    if (!source_)
        return false;
    lastFlags_ = reachabilityFlags();
    notifier_ = connect(source_, &NetworkReachabilitySource::flagsChanged, this, &Reachability::flagsMayHaveChanged);
    return true;
}

void Reachability::stopNotifier()
{
    disconnect(notifier_);
    notifier_ = {};
}

void Reachability::flagsMayHaveChanged(quint32 flags)
{
    // The source also signals changes that keep the same flags (Site <-> Online).
    if (flags == lastFlags_)
        return;
    lastFlags_ = flags;
    if (isReachableWithFlags(flags)) {
        if (reachableBlock)
            reachableBlock(*this);
    } else if (unreachableBlock) {
        unreachableBlock(*this);
    }
    if (reachabilityBlock)
        reachabilityBlock(*this, flags);
    QPointer<Reachability> self(this);
    MainThread::dispatch([self] {
        if (self)
            NotificationCenter::defaultCenter().post(changedNotificationName(),
                                                     QVariant::fromValue(static_cast<QObject *>(self.data())));
    });
}

bool Reachability::isReachableWithFlags(quint32 flags)
{
    const bool transientAndRequired = (flags & TransientConnection) && (flags & ConnectionRequired);
    return (flags & Reachable) && !transientAndRequired;
}

quint32 Reachability::reachabilityFlags() const
{
    return source_ ? source_->flags() : 0;
}

bool Reachability::isReachable() const
{
    return isReachableWithFlags(reachabilityFlags());
}

bool Reachability::isReachableViaWiFi() const
{
    return reachabilityFlags() & Reachable;
}

bool Reachability::isConnectionRequired() const
{
    return reachabilityFlags() & ConnectionRequired;
}

bool Reachability::isConnectionOnDemand() const
{
    const quint32 flags = reachabilityFlags();
    return (flags & ConnectionRequired) && (flags & (ConnectionOnTraffic | ConnectionOnDemand));
}

bool Reachability::isInterventionRequired() const
{
    const quint32 flags = reachabilityFlags();
    return (flags & ConnectionRequired) && (flags & InterventionRequired);
}

Reachability::Status Reachability::currentReachabilityStatus() const
{
    if (!isReachable())
        return NotReachable;
    return isReachableViaWiFi() ? ReachableViaWiFi : NotReachable;
}

QString Reachability::currentReachabilityString() const
{
    switch (currentReachabilityStatus()) {
    case ReachableViaWWAN:
        return StringTable::text(QStringLiteral("Cellular"));
    case ReachableViaWiFi:
        return StringTable::text(QStringLiteral("WiFi"));
    case NotReachable:
        break;
    }
    return StringTable::text(QStringLiteral("No Connection"));
}

QString Reachability::flagsText(quint32 flags)
{
    const auto letter = [flags](quint32 bit, char set) { return QLatin1Char((flags & bit) ? set : '-'); };
    return QString(QLatin1Char('X')) + letter(Reachable, 'R') + QLatin1Char(' ') + letter(ConnectionRequired, 'c')
        + letter(TransientConnection, 't') + letter(InterventionRequired, 'i') + letter(ConnectionOnTraffic, 'C')
        + letter(ConnectionOnDemand, 'D') + letter(IsLocalAddress, 'l') + letter(IsDirect, 'd');
}

QString Reachability::currentReachabilityFlags() const
{
    return flagsText(reachabilityFlags());
}

QString Reachability::description() const
{
    const auto address = static_cast<quint32>(reinterpret_cast<quintptr>(this));
    return QStringLiteral("<%1: %2 (%3)>")
        .arg(QLatin1String(metaObject()->className()), QStringLiteral("0x") + QString::number(address, 16),
             currentReachabilityFlags());
}
