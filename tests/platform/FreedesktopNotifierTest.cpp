#include "platform/FreedesktopNotifier.h"
#include "support/peers/PeerProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// python3-dbusmock's notification server on the test's private session bus: it records every
// call and emits the signals a test asks for.
class NotificationServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QStringLiteral("/usr/bin/python3"),
                     {"-m", "dbusmock", "--template", "notification_daemon", "-p",
                      R"({"capabilities": "body actions persistence"})"});
        ASSERT_TRUE(server.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService); }, 10000));
    }
    void TearDown() override { PeerProcess::stop(server); }

    // "Notify <title> <body> <actions>" and "CloseNotification <id>", in order.
    QStringList calls()
    {
        QDBusInterface mock(kService, kPath, QStringLiteral("org.freedesktop.DBus.Mock"));
        const QDBusMessage reply = mock.call(QStringLiteral("GetCalls"));
        QStringList lines;
        const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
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
            if (method == "Notify")
                lines << QStringLiteral("Notify %1 %2 %3")
                             .arg(args.value(3).toString(), args.value(4).toString(),
                                  args.value(5).toStringList().join(u'|'));
            else
                lines << QStringLiteral("%1 %2").arg(method, args.value(0).toString());
        }
        list.endArray();
        return lines;
    }

    void emitAction(uint id, const QString &action)
    {
        QDBusInterface mock(kService, kPath, QStringLiteral("org.freedesktop.DBus.Mock"));
        mock.call(QStringLiteral("EmitSignal"), QString(), QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                  QVariantList{QVariant::fromValue(id), action});
    }

    QProcess server;
    FreedesktopNotifier notifier;
};

TEST_F(NotificationServerTest, PostsWithButtonsAndReportsTheButtonPressed)
{
    QSignalSpy actions(&notifier, &DesktopNotifier::actionInvoked);
    notifier.post(QStringLiteral("7"), QStringLiteral("Incoming Call"), QStringLiteral("Alice"),
                  {"answer", "Answer", "ignore", "Ignore"});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return calls() == QStringList{"Notify Incoming Call Alice answer|Answer|ignore|Ignore"}; }));
    EXPECT_EQ(calls(), QStringList{"Notify Incoming Call Alice answer|Answer|ignore|Ignore"});

    emitAction(99, QStringLiteral("answer")); // another program's notification
    // The same id from a connection that is not the notification server.
    QDBusMessage forged = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    forged << uint(1) << QStringLiteral("answer");
    QDBusConnection::sessionBus().send(forged);
    emitAction(1, QStringLiteral("ignore"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return actions.size() == 1; }));
    EXPECT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.at(0), (QVariantList{"7", "ignore"}));
}

TEST_F(NotificationServerTest, WithdrawingClosesItOnTheServer)
{
    notifier.post(QStringLiteral("7"), QStringLiteral("Incoming Call"), QStringLiteral("Alice"), {});
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls().size() == 1; }));
    EXPECT_EQ(calls().size(), 1);
    notifier.withdraw(QStringLiteral("7"));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return calls() == (QStringList{"Notify Incoming Call Alice ", "CloseNotification 1"});
    }));
    EXPECT_EQ(calls(), (QStringList{"Notify Incoming Call Alice ", "CloseNotification 1"}));
}

TEST_F(NotificationServerTest, WithdrawnBeforeTheServerAnsweredItIsClosedOnArrival)
{
    QSignalSpy actions(&notifier, &DesktopNotifier::actionInvoked);
    notifier.post(QStringLiteral("7"), QStringLiteral("Incoming Call"), QStringLiteral("Alice"), {});
    notifier.withdraw(QStringLiteral("7"));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return calls() == (QStringList{"Notify Incoming Call Alice ", "CloseNotification 1"});
    }));
    EXPECT_EQ(calls(), (QStringList{"Notify Incoming Call Alice ", "CloseNotification 1"}));
    emitAction(1, QStringLiteral("answer"));
    QTest::qWait(100);
    EXPECT_EQ(actions.size(), 0);
}

TEST(FreedesktopNotifierWithoutServerTest, APostWithNoServerIsOnlyLogged)
{
    FreedesktopNotifier notifier;
    notifier.post(QStringLiteral("7"), QStringLiteral("Incoming Call"), QStringLiteral("Alice"), {});
    notifier.withdraw(QStringLiteral("7"));
    QTest::qWait(50);
}

} // namespace
