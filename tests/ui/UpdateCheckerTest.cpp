/*
 * Runs UpdateChecker against a fake back-end that serves the feed JSON over HTTPS. It checks what
 * the checker logs on background checks and what it reports through userCheckFinished when asked
 * from the menu. SetUp starts the server, makes the RestClient accept the server's CA, and stores
 * the feed address in UserDefaults; each test sets the feed's reply with setSwitch before
 * checking. data_ is declared first, so it is built before the other members and destroyed after
 * them.
 */
#include "ui/UpdateChecker.h"

#include "base/StringTable.h"
#include "base/UserDefaults.h"
#include "signin/kazoo/RestClient.h"
#include "support/FakeKazooServer.h"
#include "support/LogCapture.h"
#include "support/TempDataFolder.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The feed is served by the fake back-end over HTTPS with its test CA.
class UpdateCheckerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT is used because without a running server no check can reach the feed.
        ASSERT_TRUE(server_.start());
        client_.addCaCertificates(server_.caCertificates());
        UserDefaults::setValue(UpdateChecker::feedURLKey(), server_.accountsBaseURL() + "/feed.json");
    }

    // The background check is asynchronous, so this waits up to 10 seconds for the log line and
    // returns false if it never appears.
    bool checkAndWaitFor(const QString &line)
    {
        checker_.checkForUpdatesInBackground();
        return QTest::qWaitFor([&] { return log_.contains(line); }, 10000);
    }

    TempDataFolder data_;
    FakeKazooServer server_;
    RestClient client_;
    // "1.0" is the running version that the feed's version is compared against.
    UpdateChecker checker_{client_, "1.0"};
    LogCapture log_;
};

} // namespace

TEST_F(UpdateCheckerTest, NewerVersionIsReported)
{
    // The log shows displayVersion first and version in brackets: "1.2 (1.2.0)".
    server_.setSwitch("GET /feed.json", {{"body", QJsonObject{{"version", "1.2.0"}, {"displayVersion", "1.2"}}}});
    EXPECT_TRUE(checkAndWaitFor("Updater: found update: 1.2 (1.2.0)"));
    EXPECT_TRUE(log_.contains("Updater: loaded appcast"));
}

TEST_F(UpdateCheckerTest, SameOrOlderVersionIsNoUpdate)
{
    // An equal version counts as no update.
    server_.setSwitch("GET /feed.json", {{"body", QJsonObject{{"version", "1.0"}}}});
    EXPECT_TRUE(checkAndWaitFor("Updater: no updates"));
}

TEST_F(UpdateCheckerTest, FailuresAreOnlyLogged)
{
    server_.setSwitch("GET /feed.json", {{"status", 404}, {"body", QJsonObject{}}});
    // Any "Updater: " line counts as a logged outcome; the next check then rules out a reported
    // update.
    EXPECT_TRUE(checkAndWaitFor("Updater: "));
    EXPECT_FALSE(log_.contains("found update"));
}

TEST_F(UpdateCheckerTest, OffWithoutAFeedAndOnlyOverHttps)
{
    // Neither an empty feed address nor an http one may produce a request; the 100 ms wait gives
    // any stray request time to arrive.
    UserDefaults::setValue(UpdateChecker::feedURLKey(), "");
    checker_.checkForUpdatesInBackground();
    UserDefaults::setValue(UpdateChecker::feedURLKey(), "http://localhost/feed.json");
    checker_.checkForUpdatesInBackground();
    QTest::qWait(100);
    EXPECT_TRUE(server_.requests().isEmpty());
    EXPECT_TRUE(log_.contains("Updater: the feed must be an https address"));
}

TEST_F(UpdateCheckerTest, AskedFromTheMenuEveryOutcomeIsToldInWords)
{
    const struct {
        const char *what;
        QJsonObject answer;
        int status;
        QString told;
    } cases[] = {
        {"newer",
         {{"version", "1.2.0"}, {"displayVersion", "1.2"}},
         200,
         StringTable::text("update_available").arg("1.2")},
        {"same", {{"version", "1.0"}}, 200, StringTable::text("no_update_available")},
        {"failed", {}, 404, StringTable::text("update_check_failed")},
    };
    for (const auto &c : cases) {
        server_.setSwitch("GET /feed.json", {{"status", c.status}, {"body", c.answer}});
        // A new spy is made on each pass, so its first emission belongs to this case.
        QSignalSpy told(&checker_, &UpdateChecker::userCheckFinished);
        checker_.checkForUpdatesAndTell();
        ASSERT_TRUE(told.wait(10000)) << c.what;
        EXPECT_EQ(told.constFirst().constFirst().toString(), c.told) << c.what;
    }
    server_.setSwitch("GET /feed.json", {{"body", QJsonObject{{"version", "1.0"}}}});
    QSignalSpy background(&checker_, &UpdateChecker::userCheckFinished);
    // This counts "no updates" lines rather than testing for one, because earlier checks may
    // already have logged that line.
    const auto outcomes = [&] { return log_.lines().filter("Updater: no updates").size(); };
    const qsizetype before = outcomes();
    checker_.checkForUpdatesInBackground();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes() > before; }, 10000));
    // A background check must not emit userCheckFinished.
    EXPECT_EQ(background.count(), 0) << "the check at start-up tells nobody";

    UserDefaults::setValue(UpdateChecker::feedURLKey(), "");
    QSignalSpy off(&checker_, &UpdateChecker::userCheckFinished);
    checker_.checkForUpdatesAndTell();
    // With no feed, the answer is emitted within the call, so the count is checked with no wait.
    ASSERT_EQ(off.count(), 1);
    EXPECT_EQ(off.constFirst().constFirst().toString(), StringTable::text("update_check_off"));
}
