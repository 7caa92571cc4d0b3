#include "platform/FreedesktopNotifier.h"
#include "support/HostileNames.h"
#include "support/LogCapture.h"
#include "support/dbusmock/NotificationDaemonMock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// python3-dbusmock's notification server on the test's private session bus.
class NotificationServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    QStringList calls() const { return server.calls(); }
    void emitAction(uint id, const QString &action) { ASSERT_TRUE(server.emitAction(id, action)); }

    NotificationDaemonMock server;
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

TEST_F(NotificationServerTest, AButtonPressedBeforeThePostIsAnsweredIsReported)
{
    ASSERT_TRUE(server.pressBeforeAnswering(QStringLiteral("answer")));
    QSignalSpy actions(&notifier, &DesktopNotifier::actionInvoked);
    notifier.post(QStringLiteral("7"), QStringLiteral("Incoming Call"), QStringLiteral("Alice"),
                  {"answer", "Answer", "ignore", "Ignore"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return actions.size() == 1; }));
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.at(0), (QVariantList{"7", "answer"}));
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
    // The server's signals arrive in order: once a later post's button is heard, the closed one's was too.
    notifier.post(QStringLiteral("8"), QStringLiteral("Incoming Call"), QStringLiteral("Bob"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls().size() == 3; }));
    emitAction(2, QStringLiteral("answer"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !actions.isEmpty(); }));
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.at(0), (QVariantList{"8", "answer"}));
}

// What a server that reads markup shows for a body.
QString shownByMarkupServer(QString body)
{
    return body.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
}

TEST(FreedesktopNotifierBodyTest, ANameShowsAsWrittenOnServersWithAndWithoutMarkup)
{
    for (const bool markup : {false, true}) {
        NotificationDaemonMock server;
        ASSERT_TRUE(server.start(markup ? "body body-markup actions" : "body actions"));
        FreedesktopNotifier notifier;
        for (const HostileName &name : hostileNames()) {
            const qsizetype before = server.calls().size();
            notifier.post(name.name, QStringLiteral("Incoming Call"), name.text, {});
            ASSERT_TRUE(QTest::qWaitFor([&] { return server.calls().size() == before + 1; })) << name.name;
            const QString body = server.calls().last().section(' ', 3).chopped(1);
            // A D-Bus string ends at a NUL.
            const QString sent = name.text.section(QChar(0), 0, 0);
            EXPECT_EQ(markup ? shownByMarkupServer(body) : body, sent) << name.name << " markup " << markup;
            if (markup) {
                EXPECT_FALSE(body.contains('<')) << name.name;
            }
        }
    }
}

// The notification server replaced between two calls by one that reads bodies the other way: each
// post is escaped for the server there is when it is made.
TEST(FreedesktopNotifierBodyTest, AReplacedServerGetsTheBodyAsItReads)
{
    const QString name = QStringLiteral("<b>Tom&Jerry</b>");
    const QString escaped = QStringLiteral("&lt;b&gt;Tom&amp;Jerry&lt;/b&gt;");
    const struct {
        const char *name;
        bool firstReadsMarkup;
    } cases[] = {{"plain, then markup", false}, {"markup, then plain", true}};
    for (const auto &replacement : cases) {
        SCOPED_TRACE(replacement.name);
        FreedesktopNotifier notifier;
        for (const bool markup : {replacement.firstReadsMarkup, !replacement.firstReadsMarkup}) {
            NotificationDaemonMock server;
            ASSERT_TRUE(server.start(markup ? "body body-markup actions" : "body actions"));
            notifier.post(markup ? QStringLiteral("7") : QStringLiteral("8"), QStringLiteral("Incoming Call"), name,
                          {});
            ASSERT_TRUE(QTest::qWaitFor([&] { return server.calls().size() == 1; }));
            EXPECT_EQ(server.calls().constFirst().section(' ', 3).chopped(1), markup ? escaped : name)
                << "markup " << markup;
        }
    }
}

// A post withdrawn before the bus answered is no longer wanted: its failure is logged and not
// reported as a notification left unshown.
TEST(FreedesktopNotifierWithoutServerTest, APostWithNoServerIsOnlyLogged)
{
    LogCapture log;
    FreedesktopNotifier notifier;
    QSignalSpy notShown(&notifier, &DesktopNotifier::notShown);
    notifier.post(QStringLiteral("7"), QStringLiteral("Incoming Call"), QStringLiteral("Alice"), {});
    notifier.withdraw(QStringLiteral("7"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(QStringLiteral("Desktop notification not shown")); }, 10000));
    EXPECT_TRUE(notShown.isEmpty());
}

TEST(FreedesktopNotifierWithoutServerTest, APostNoServerTakesIsReportedForItsTag)
{
    FreedesktopNotifier notifier;
    QSignalSpy notShown(&notifier, &DesktopNotifier::notShown);
    notifier.post(QStringLiteral("8"), QStringLiteral("Incoming Call"), QStringLiteral("Bob"), {});
    ASSERT_TRUE(notShown.wait(10000));
    EXPECT_EQ(notShown.constFirst().constFirst().toString(), QStringLiteral("8"));
}

} // namespace
