#include "NetworkManagerMock.h"

#include "support/peers/PeerProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QtTest/QTest>

#include <csignal>

namespace {

const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

} // namespace

NetworkManagerMock::~NetworkManagerMock()
{
    PeerProcess::stop(mock_, std::chrono::seconds(3), std::chrono::seconds(3));
    PeerProcess::stop(bus_, std::chrono::seconds(3), std::chrono::seconds(3));
}

bool NetworkManagerMock::start()
{
    bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                               QStringLiteral("--print-address")});
    if (!bus_.waitForReadyRead(5000))
        return false;
    const QByteArray address = bus_.readLine().trimmed();
    if (address.isEmpty())
        return false;
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromUtf8(address));
    mock_.setProcessEnvironment(environment);
    // Debian's dbusmock is importable by the system interpreter only.
    mock_.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                                                     QStringLiteral("--system"), QStringLiteral("--template"),
                                                     QStringLiteral("networkmanager")});
    return QTest::qWaitFor(
        [] {
            const auto *bus = QDBusConnection::systemBus().interface();
            return bus && bus->isServiceRegistered(kService).value();
        },
        10000);
}

QVariant NetworkManagerMock::mockCall(const QString &path, const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kMockInterface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning("%s failed: %s", qUtf8Printable(method), qUtf8Printable(reply.errorMessage()));
        return {};
    }
    return reply.arguments().value(0, true);
}

bool NetworkManagerMock::addPrimaryWiFi(const QString &interfaceName, const QString &ssid)
{
    constexpr uint kActivated = 100;
    constexpr uint kActiveConnectionActivated = 2;
    const QString device = mockCall(kManagerPath, QStringLiteral("AddWiFiDevice"),
                                    {QStringLiteral("wifi0"), interfaceName, kActivated}).toString();
    const QString accessPoint =
        mockCall(kManagerPath, QStringLiteral("AddAccessPoint"),
                 {device, QStringLiteral("ap0"), ssid, QStringLiteral("00:11:22:33:44:55"), 2u, 2412u, 54000u,
                  QVariant::fromValue(uchar(80)), 0u})
            .toString();
    const QString connection = mockCall(kManagerPath, QStringLiteral("AddWiFiConnection"),
                                        {device, QStringLiteral("conn0"), ssid, QString()})
                                   .toString();
    const QString active =
        mockCall(kManagerPath, QStringLiteral("AddActiveConnection"),
                 {QStringList{device}, connection, accessPoint, QStringLiteral("active0"), kActiveConnectionActivated})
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
    return mockCall(kManagerPath, QStringLiteral("SetGlobalConnectionState"), {state}).isValid();
}

void NetworkManagerMock::pause()
{
    if (mock_.state() == QProcess::Running)
        ::kill(pid_t(mock_.processId()), SIGSTOP);
}

void NetworkManagerMock::resume()
{
    if (mock_.state() == QProcess::Running)
        ::kill(pid_t(mock_.processId()), SIGCONT);
}
