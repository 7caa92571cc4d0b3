#include "support/dbusmock/NotificationDaemonMock.h"

#include "support/peers/PeerProcess.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QtTest/QTest>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

QDBusMessage callMock(const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kMockInterface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
}

} // namespace

NotificationDaemonMock::~NotificationDaemonMock()
{
    PeerProcess::stop(server_, std::chrono::seconds(3), std::chrono::seconds(3));
}

bool NotificationDaemonMock::start(const QString &capabilities)
{
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's dbusmock is importable by the system interpreter only.
    server_.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                   QStringLiteral("notification_daemon"), QStringLiteral("-p"),
                   QStringLiteral(R"({"capabilities": "%1"})").arg(capabilities)});
    return server_.waitForStarted()
        && QTest::qWaitFor(
               [] {
                   const auto *bus = QDBusConnection::sessionBus().interface();
                   return bus && bus->isServiceRegistered(kService).value();
               },
               10000);
}

QStringList NotificationDaemonMock::calls() const
{
    const QDBusMessage reply = callMock(QStringLiteral("GetCalls"));
    QStringList lines;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return lines;
    const auto list = reply.arguments().value(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        quint64 timestamp = 0;
        QString method;
        QVariantList args;
        list.beginStructure();
        list >> timestamp >> method;
        list.beginArray();
        while (!list.atEnd()) {
            QDBusVariant value;
            list >> value;
            args << value.variant();
        }
        list.endArray();
        list.endStructure();
        if (method == QStringLiteral("Notify"))
            lines << QStringLiteral("Notify %1 %2 %3")
                         .arg(args.value(3).toString(), args.value(4).toString(),
                              args.value(5).toStringList().join(u'|'));
        else if (method != QStringLiteral("GetCapabilities"))
            lines << QStringLiteral("%1 %2").arg(method, args.value(0).toString());
    }
    list.endArray();
    return lines;
}

bool NotificationDaemonMock::waitForCall(const QString &line, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return calls().contains(line); }, timeoutMs);
}

bool NotificationDaemonMock::emitAction(uint id, const QString &actionKey) const
{
    return callMock(QStringLiteral("EmitSignal"),
                    {QString(), QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                     QVariantList{QVariant::fromValue(id), actionKey}})
               .type()
        == QDBusMessage::ReplyMessage;
}

bool NotificationDaemonMock::pressBeforeAnswering(const QString &actionKey) const
{
    const QString code = QStringLiteral("ret = self.next_id\n"
                                        "self.next_id += 1\n"
                                        "self.EmitSignal('', 'ActionInvoked', 'us', [ret, '%1'])\n")
                             .arg(actionKey);
    return callMock(QStringLiteral("AddMethod"),
                    {kService, QStringLiteral("Notify"), QStringLiteral("susssasa{sv}i"), QStringLiteral("u"), code})
               .type()
        == QDBusMessage::ReplyMessage;
}
