#include "NetworkManagerMock.h"

#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

} // namespace

bool NetworkManagerMock::start()
{
    return bus_.start() && bus_.addNetworkManager();
}

QVariant NetworkManagerMock::mockCall(const QString &path, const QString &method, const QVariantList &arguments)
{
    return bus_.call(kService, path, kMockInterface, method, arguments);
}

bool NetworkManagerMock::addPrimaryWiFi(const QString &interfaceName, const QString &ssid)
{
    constexpr uint kActivated = 100;
    constexpr uint kActiveConnectionActivated = 2;
    const QString device
        = mockCall(kManagerPath, QStringLiteral("AddWiFiDevice"), {QStringLiteral("wifi0"), interfaceName, kActivated})
              .toString();
    const QString accessPoint = mockCall(kManagerPath, QStringLiteral("AddAccessPoint"),
                                         {device, QStringLiteral("ap0"), ssid, QStringLiteral("00:11:22:33:44:55"), 2u,
                                          2412u, 54000u, QVariant::fromValue(uchar(80)), 0u})
                                    .toString();
    const QString connection = mockCall(kManagerPath, QStringLiteral("AddWiFiConnection"),
                                        {device, QStringLiteral("conn0"), ssid, QString()})
                                   .toString();
    const QString active = mockCall(kManagerPath, QStringLiteral("AddActiveConnection"),
                                    {QStringList{device}, connection, accessPoint, QStringLiteral("active0"),
                                     kActiveConnectionActivated})
                               .toString();
    if (device.isEmpty() || accessPoint.isEmpty() || connection.isEmpty() || active.isEmpty())
        return false;
    // The template leaves these two out; NetworkManager itself always has them.
    return mockCall(kManagerPath, QStringLiteral("AddProperty"),
                    {kService, QStringLiteral("PrimaryConnection"),
                     QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(active))))})
               .isValid()
        && mockCall(device, QStringLiteral("AddProperty"),
                    {kService + QStringLiteral(".Device.Wireless"), QStringLiteral("ActiveAccessPoint"),
                     QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(accessPoint))))})
               .isValid();
}

bool NetworkManagerMock::setGlobalConnectionState(uint state)
{
    return bus_.setNetworkState(state);
}

void NetworkManagerMock::pause()
{
    bus_.pauseServices();
}

void NetworkManagerMock::resume()
{
    bus_.resumeServices();
}
