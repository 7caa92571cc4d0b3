#include "platform/QtNetworkReachabilitySource.h"

#include "base/Log.h"

#include <QNetworkInformation>

namespace {

QNetworkInformation *loadBackend()
{
    for (const auto &name : {QStringLiteral("networkmanager"), QStringLiteral("glib")})
        if (QNetworkInformation::loadBackendByName(name))
            return QNetworkInformation::instance();
    return nullptr;
}

} // namespace

QtNetworkReachabilitySource::QtNetworkReachabilitySource(QObject *parent)
    : NetworkReachabilitySource(parent)
{
    QNetworkInformation *information = loadBackend();
    if (!information) {
        APP_LOG_WARN(QStringLiteral("No network information backend: the network counts as reachable"));
        return;
    }
    APP_LOG_INFO(QStringLiteral("Network information backend: %1").arg(information->backendName()));
    connect(information, &QNetworkInformation::reachabilityChanged, this, [this] { emit flagsChanged(flags()); });
}

quint32 QtNetworkReachabilitySource::flags() const
{
    const QNetworkInformation *information = QNetworkInformation::instance();
    if (!information)
        return kReachableFlag;
    switch (information->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
        return 0;
    case QNetworkInformation::Reachability::Unknown:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        break;
    }
    return kReachableFlag;
}
