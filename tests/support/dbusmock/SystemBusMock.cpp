#include "support/dbusmock/SystemBusMock.h"

#include "support/peers/PeerProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QtTest/QTest>

#include <csignal>

SystemBusMock::~SystemBusMock()
{
    for (const auto &mock : mocks_)
        PeerProcess::stop(*mock, std::chrono::seconds(3), std::chrono::seconds(3));
    PeerProcess::stop(bus_, std::chrono::seconds(3), std::chrono::seconds(3));
}

bool SystemBusMock::start()
{
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!bus_.waitForReadyRead(5000))
        return false;
    address_ = QString::fromUtf8(bus_.readLine().trimmed());
    if (address_.isEmpty())
        return false;
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8());
    return true;
}

bool SystemBusMock::addTemplate(const QString &templateName, const QString &serviceName)
{
    auto &mock = mocks_.emplace_back(std::make_unique<QProcess>());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
    mock->setProcessEnvironment(environment);
    // Debian's dbusmock is importable by the system interpreter only.
    mock->start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                 QStringLiteral("--template"), templateName});
    return QTest::qWaitFor(
        [&serviceName] {
            const auto *bus = QDBusConnection::systemBus().interface();
            return bus && bus->isServiceRegistered(serviceName).value();
        },
        10000);
}

QVariant SystemBusMock::call(const QString &service, const QString &path, const QString &interface,
                             const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::systemBus().call(message, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning("%s failed: %s", qUtf8Printable(method), qUtf8Printable(reply.errorMessage()));
        return {};
    }
    return reply.arguments().value(0, true);
}

bool SystemBusMock::emitSignal(const QString &service, const QString &path, const QString &interface,
                               const QString &name, const QString &signature, const QVariantList &arguments)
{
    return call(service, path, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"),
                {interface, name, signature, arguments})
        .isValid();
}

void SystemBusMock::pauseServices()
{
    for (const auto &mock : mocks_)
        if (mock->state() == QProcess::Running)
            ::kill(pid_t(mock->processId()), SIGSTOP);
}

void SystemBusMock::resumeServices()
{
    for (const auto &mock : mocks_)
        if (mock->state() == QProcess::Running)
            ::kill(pid_t(mock->processId()), SIGCONT);
}

namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kNetworkManager = QStringLiteral("org.freedesktop.NetworkManager");

} // namespace

bool SystemBusMock::startForTheProgram()
{
    return start() && addNetworkManager() && addLogind();
}

bool SystemBusMock::addNetworkManager()
{
    return addTemplate(QStringLiteral("networkmanager"), kNetworkManager);
}

bool SystemBusMock::setNetworkState(uint state)
{
    return call(kNetworkManager, QStringLiteral("/org/freedesktop/NetworkManager"),
                QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("SetGlobalConnectionState"), {state})
        .isValid();
}

bool SystemBusMock::addLogind()
{
    return addTemplate(QStringLiteral("logind"), kLogind);
}

bool SystemBusMock::emitPrepareForSleep(bool sleeping)
{
    return emitSignal(kLogind, QStringLiteral("/org/freedesktop/login1"),
                      QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                      QStringLiteral("b"), {sleeping});
}
