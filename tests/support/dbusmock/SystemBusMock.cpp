#include "support/dbusmock/SystemBusMock.h"

#include "support/peers/PeerProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QtTest/QTest>

SystemBusMock::~SystemBusMock()
{
    PeerProcess::stop(mock_, std::chrono::seconds(3), std::chrono::seconds(3));
    PeerProcess::stop(bus_, std::chrono::seconds(3), std::chrono::seconds(3));
}

bool SystemBusMock::start(const QString &templateName, const QString &serviceName)
{
    service_ = serviceName;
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
    mock_.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                 QStringLiteral("--template"), templateName});
    return QTest::qWaitFor(
        [this] {
            const auto *bus = QDBusConnection::systemBus().interface();
            return bus && bus->isServiceRegistered(service_).value();
        },
        10000);
}

QVariant SystemBusMock::call(const QString &path, const QString &interface, const QString &method,
                             const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service_, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::systemBus().call(message, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning("%s failed: %s", qUtf8Printable(method), qUtf8Printable(reply.errorMessage()));
        return {};
    }
    return reply.arguments().value(0, true);
}

bool SystemBusMock::emitSignal(const QString &path, const QString &interface, const QString &name,
                               const QString &signature, const QVariantList &arguments)
{
    return call(path, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"),
                {interface, name, signature, arguments})
        .isValid();
}
