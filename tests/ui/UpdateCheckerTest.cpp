#include "ui/UpdateChecker.h"

#include "base/UserDefaults.h"
#include "signin/kazoo/RestClient.h"
#include "support/FakeKazooServer.h"
#include "support/LogCapture.h"
#include "support/TempDataFolder.h"

#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The feed is served by the fake back-end over HTTPS with its test CA.
class UpdateCheckerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.start());
        client_.addCaCertificates(server_.caCertificates());
        UserDefaults::setValue(UpdateChecker::feedURLKey(), server_.accountsBaseURL() + "/feed.json");
    }

    bool checkAndWaitFor(const QString &line)
    {
        checker_.checkForUpdatesInBackground();
        return QTest::qWaitFor([&] { return log_.contains(line); }, 10000);
    }

    TempDataFolder data_;
    FakeKazooServer server_;
    RestClient client_;
    UpdateChecker checker_{client_, "1.0"};
    LogCapture log_;
};

} // namespace

TEST_F(UpdateCheckerTest, NewerVersionIsReported)
{
    server_.setSwitch("GET /feed.json", {{"body", QJsonObject{{"version", "1.2.0"}, {"displayVersion", "1.2"}}}});
    EXPECT_TRUE(checkAndWaitFor("Updater: found update: 1.2 (1.2.0)"));
    EXPECT_TRUE(log_.contains("Updater: loaded appcast"));
}

TEST_F(UpdateCheckerTest, SameOrOlderVersionIsNoUpdate)
{
    server_.setSwitch("GET /feed.json", {{"body", QJsonObject{{"version", "1.0"}}}});
    EXPECT_TRUE(checkAndWaitFor("Updater: no updates"));
}

TEST_F(UpdateCheckerTest, FailuresAreOnlyLogged)
{
    server_.setSwitch("GET /feed.json", {{"status", 404}, {"body", QJsonObject{}}});
    EXPECT_TRUE(checkAndWaitFor("Updater: "));
    EXPECT_FALSE(log_.contains("found update"));
}

TEST_F(UpdateCheckerTest, OffWithoutAFeedAndOnlyOverHttps)
{
    UserDefaults::setValue(UpdateChecker::feedURLKey(), "");
    checker_.checkForUpdatesInBackground();
    UserDefaults::setValue(UpdateChecker::feedURLKey(), "http://localhost/feed.json");
    checker_.checkForUpdatesInBackground();
    QTest::qWait(100);
    EXPECT_TRUE(server_.requests().isEmpty());
    EXPECT_TRUE(log_.contains("Updater: the feed must be an https address"));
}
