#include "platform/NetworkInterfaceInfo.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QNetworkInterface>

#include <optional>

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
constexpr int kTimeoutMs = 500;
constexpr uint kWifiDeviceType = 2;

QVariant property(const QString &path, const QString &interface, const QString &name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

QString objectPath(const QVariant &value)
{
    const QString path = qvariant_cast<QDBusObjectPath>(value).path();
    return path == QLatin1String("/") ? QString() : path;
}

QList<QDBusObjectPath> objectPaths(const QVariant &value)
{
    QList<QDBusObjectPath> paths;
    if (value.canConvert<QDBusArgument>())
        qvariant_cast<QDBusArgument>(value) >> paths;
    return paths;
}

std::optional<NetworkInterfaceInfo> fromNetworkManager()
{
    if (!QDBusConnection::systemBus().isConnected())
        return std::nullopt;
    const QString primary = objectPath(
        property(QStringLiteral("/org/freedesktop/NetworkManager"), kService, QStringLiteral("PrimaryConnection")));
    if (primary.isEmpty())
        return std::nullopt;
    const auto devices
        = objectPaths(property(primary, kService + QStringLiteral(".Connection.Active"), QStringLiteral("Devices")));
    if (devices.isEmpty())
        return std::nullopt;
    const QString device = devices.constFirst().path();
    NetworkInterfaceInfo info;
    info.interfaceName = property(device, kService + QStringLiteral(".Device"), QStringLiteral("Interface")).toString();
    if (property(device, kService + QStringLiteral(".Device"), QStringLiteral("DeviceType")).toUInt()
        == kWifiDeviceType) {
        const QString accessPoint = objectPath(
            property(device, kService + QStringLiteral(".Device.Wireless"), QStringLiteral("ActiveAccessPoint")));
        if (!accessPoint.isEmpty())
            info.ssid = QString::fromUtf8(
                property(accessPoint, kService + QStringLiteral(".AccessPoint"), QStringLiteral("Ssid")).toByteArray());
    }
    return info;
}

NetworkInterfaceInfo fromInterfaces()
{
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack))
            return {interface.name(), {}};
    }
    return {};
}

} // namespace

NetworkInterfaceInfo NetworkInterfaceInfo::current()
{
    if (const auto info = fromNetworkManager())
        return *info;
    return fromInterfaces();
}
