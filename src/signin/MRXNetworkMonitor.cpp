#include "signin/MRXNetworkMonitor.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "signin/Reachability.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

MRXNetworkMonitor::MRXNetworkMonitor(std::unique_ptr<Reachability> reachability, InterfaceInfoReader interfaceInfo)
    : reachability_(std::move(reachability))
    , interfaceInfo_(std::move(interfaceInfo))
{
    detailsReader_.setMaxThreadCount(1);
    reachability_->startNotifier();
    isNetworkReachable_ = reachability_->isReachable();
    NotificationCenter::defaultCenter().addObserver(this, Reachability::changedNotificationName(),
                                                    [this](const Notification &n) { reachabilityChanged(n.object); });
}

MRXNetworkMonitor::~MRXNetworkMonitor() = default;

QString MRXNetworkMonitor::stateChangedNotificationName()
{
    return QStringLiteral("ReachabilityStateChanged");
}

void MRXNetworkMonitor::reachabilityChanged(const QVariant &object)
{
    // Only our own target: other reachability objects must not double the notices.
    auto *changed = qobject_cast<Reachability *>(object.value<QObject *>());
    if (changed != reachability_.get())
        return;
    isNetworkReachable_ = changed->isReachable();
    logNetworkDetails(isNetworkReachable_);
    NotificationCenter::defaultCenter().post(stateChangedNotificationName(), object);
}

void MRXNetworkMonitor::logNetworkDetails(bool reachable)
{
    QtConcurrent::run(&detailsReader_, interfaceInfo_).then(this, [reachable](const NetworkInterfaceInfo &info) {
        APP_LOG_INFO(QStringLiteral("EMPTY LINE"));
        APP_LOG_INFO(QStringLiteral("\n******** NETWORK *******\n interface name = %1 ,\n SSID : %2 \n isReachable : "
                                    "%3 \n****************\n")
                         .arg(info.interfaceName, info.ssid)
                         .arg(reachable ? 1 : 0));
        APP_LOG_INFO(QStringLiteral("EMPTY LINE"));
    });
}
