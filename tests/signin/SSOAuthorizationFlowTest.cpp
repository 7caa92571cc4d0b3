#include "SignInFakes.h"
#include "base/AppPaths.h"
#include "base/StringUtilities.h"
#include "base/UserDefaults.h"
#include "platform/PQKeychain.h"

#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "signin/AccountsServiceSettings.h"
#include "signin/MRXRootScreen.h"
#include "signin/MRXSSOConfigLoginDelegates.h"
#include "signin/MRXSettingsManager.h"
#include "signin/MRXSettingsManagerDelegate.h"
#include "signin/SSOAuthorizationFlow.h"
#include "signin/TOSSOUserInfo.h"
#include "signin/kazoo/MRXNetworkGlobalConstants.h"
#include "support/EventLoopWatch.h"
#include "support/KeyringWait.h"
#include "support/LogCapture.h"
#include "support/StoppedKeyring.h"
#include "support/signin/KazooServerTest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QJsonArray>
#include <QUrlQuery>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace {

const QDateTime kNow = QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0), Qt::UTC);

class RecordingSSODelegate : public MRXSSOConfigLoginDelegates {
public:
    bool userDidInitiateLoginWithAuthToken(const QString &token, const QString &proxy) override
    {
        signIns << token + " @ " + proxy;
        return true;
    }
    bool backToOptions() override
    {
        ++backs;
        return true;
    }

    QStringList signIns;
    int backs = 0;
};

// The flow against the fake accounts service, the real record and keyring; the browser is the test.
class SSOAuthorizationFlowTest : public KazooServerTest {
protected:
    void SetUp() override
    {
        KazooServerTest::SetUp();
        UserDefaults::setValue(AccountsServiceSettings::redirectBaseURLKey(), "https://redirect.example.test");
        newAttempt();
    }

    // A fresh flow with no saved record, as after going back to the options.
    void newAttempt()
    {
        TOSSOUserInfo::remove();
        opened_.clear();
        delegate_ = RecordingSSODelegate();
        flow_ = std::make_unique<SSOAuthorizationFlow>(
            wrapper_.restClient(), &delegate_,
            [this](const QUrl &url) {
                opened_ << url.toString(QUrl::FullyEncoded);
                return true;
            },
            [] { return kNow; });
    }

    // The state the browser was sent with (inside "next" when it went to the sign-out page first).
    QString openedState() const
    {
        QUrl url(opened_.last());
        if (url.path() == "/account/logout")
            url = QUrl(QUrlQuery(url).queryItemValue("next", QUrl::FullyDecoded));
        return QUrlQuery(url).queryItemValue("state");
    }

    bool redirect(const QString &state, const QString &code = "C1")
    {
        return TOSSOHandleAuthURL(QUrl("telvooffice://auth?state=" + state + "&code=" + code));
    }

    // Starts the attempt and waits for the browser, which opens once the keyring has answered.
    void openBrowser()
    {
        flow_->prepareToken();
        EXPECT_TRUE(opened_.isEmpty()) << "nothing happens before the keyring answers";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !opened_.isEmpty(); }, 10000));
    }

    bool waitForSignIn()
    {
        return QTest::qWaitFor([&] { return !delegate_.signIns.isEmpty(); }, 10000);
    }

    static TOSSOUserInfo savedRecord(const QDateTime &expiry, const QString &userName = "alice")
    {
        TOSSOUserInfo record;
        record.accessToken = "SAVEDJWT";
        record.accessTokenExp = expiry;
        record.userName = userName;
        record.serverHost = "saved.example.test";
        return record;
    }

    LogCapture log_;
    RecordingSSODelegate delegate_;
    QStringList opened_;
    std::unique_ptr<SSOAuthorizationFlow> flow_;
};

TEST_F(SSOAuthorizationFlowTest, WithoutASavedRecordTheBrowserSignsOutFirstAndComesToTheAuthorizePage)
{
    openBrowser();
    ASSERT_EQ(opened_.size(), 1);
    const QString state = openedState();
    EXPECT_TRUE(state.startsWith("---tod---")) << state.toStdString();
    const QString authorize = server_.accountsBaseURL() + "/oauth2/authorize?response_type=kvjwtcode&state=" + state
        + "&client_id=QHZ3RN7TLA2KXW5D&redirect_uri="
        + StringUtilities::urlEncode("https://redirect.example.test/oauth/token.redirect") + "&scope="
        + StringUtilities::urlEncode(server_.accountsBaseURL() + "/auth/userinfo.email " + server_.accountsBaseURL()
                                     + "/auth/userinfo.profile " + server_.accountsBaseURL() + "/auth/telvooffice")
        + "&access_type=offline";
    EXPECT_EQ(opened_.first(),
              server_.accountsBaseURL() + "/account/logout?next=" + StringUtilities::urlEncode(authorize));
}

TEST_F(SSOAuthorizationFlowTest, TheRedirectRunsTheWholeChainAndSavesTheRecord)
{
    server_.setSwitch(
        "GET /api/1.0/users/self/telvooffice",
        {{"body",
          QJsonObject{{"telvooffice_zones", QJsonArray{QJsonObject{{"url", "https://zone.example.test:8443/x"}}}}}}});
    openBrowser();
    ASSERT_TRUE(redirect(openedState()));
    ASSERT_TRUE(waitForSignIn());
    EXPECT_EQ(delegate_.signIns, QStringList{"SSOJWT @ zone.example.test:8443"});

    const auto exchange = server_.requestsTo("/oauth2/access_token");
    ASSERT_EQ(exchange.size(), 1);
    const QUrlQuery form(exchange.first().body);
    EXPECT_EQ(form.queryItemValue("grant_type"), "authorization_kvjwtcode");
    EXPECT_EQ(form.queryItemValue("code"), "C1");
    EXPECT_EQ(server_.requestsTo("/api/1.0/users/self/").first().header("Authorization"), "jwt SSOJWT");

    std::optional<TOSSOUserInfo> saved;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (saved = KeyringWait::savedRecord()).has_value(); }, 10000))
        << "saved in the keyring's own time";
    EXPECT_EQ(saved->accessToken, "SSOJWT");
    EXPECT_EQ(saved->refreshToken, "R1");
    EXPECT_EQ(saved->userName, "alice");
    EXPECT_EQ(saved->userId, "sso-u1");
    EXPECT_EQ(saved->serverUrl, "https://zone.example.test:8443/x");
    EXPECT_EQ(*saved->accessTokenExp, kNow.addSecs(3300)) << "expires_in 3600 less five minutes";
}

// The Secret Service stopped with SIGSTOP: the sign-in is handed over while the record's save still
// waits for the keyring, and the event loop keeps turning.
TEST_F(SSOAuthorizationFlowTest, TheSignInNeverWaitsForTheRecordsSave)
{
    const uint keyring = QDBusConnection::sessionBus().interface()->servicePid("org.freedesktop.secrets");
    ASSERT_GT(keyring, 0u);
    openBrowser();
    ::kill(pid_t(keyring), SIGSTOP);
    EventLoopWatch watch;
    ASSERT_TRUE(redirect(openedState()));
    const bool signedIn = waitForSignIn();
    const bool saveStillWaiting = !log_.contains("given up") && !log_.contains("could not be kept");
    const qint64 stall = watch.longestStallMs();
    ::kill(pid_t(keyring), SIGCONT);

    ASSERT_TRUE(signedIn);
    EXPECT_TRUE(saveStillWaiting);
    EXPECT_LT(stall, 200);
    std::printf("longest GUI-thread stall in a single sign-on with the keyring stopped: %lld ms\n", qint64(stall));
    std::optional<TOSSOUserInfo> saved;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (saved = KeyringWait::savedRecord()).has_value(); }, 30000))
        << "the save completes once the keyring answers";
}

TEST_F(SSOAuthorizationFlowTest, ASavedValidRecordSkipsTheBrowser)
{
    ASSERT_TRUE(KeyringWait::save(savedRecord(kNow)));
    flow_->prepareToken();
    EXPECT_TRUE(delegate_.signIns.isEmpty()) << "the saved token is handed over from the event loop";
    ASSERT_TRUE(waitForSignIn());
    EXPECT_EQ(delegate_.signIns, QStringList{"SAVEDJWT @ saved.example.test"});
    EXPECT_TRUE(opened_.isEmpty());
}

// The keyring stopped past the wait limit: a read is given up, then the single sign-on starts. Its
// record's tokens cannot be read either, which is no missing record: the browser is not opened (so
// no sign-out page), and once the keyring answers again the record is found and signs in, unless
// the user went back meanwhile.
TEST_F(SSOAuthorizationFlowTest, AStalledKeyringIsWaitedForNotTakenForAMissingRecord)
{
    using namespace std::chrono_literals;
    for (const bool goneBack : {false, true}) {
        SCOPED_TRACE(goneBack ? "gone back while waiting" : "waited for");
        newAttempt();
        ASSERT_TRUE(KeyringWait::save(savedRecord(kNow)));
        PQKeychain::setWaitLimit(300ms);
        StoppedKeyring hanging;
        ASSERT_TRUE(hanging.isStopped());
        ASSERT_EQ(KeyringWait::password("office", "ada@example.com").error.code, PQKeychain::kNoAnswer);
        // Restored: as not read (or, wrongly, as missing, when the browser opens at once).
        const qsizetype linesBefore = log_.lines().size();
        const auto restored = [&] {
            const QStringList since = log_.lines().mid(linesBefore);
            return !since.filter("Saved creds not read").isEmpty() || !since.filter("No saved creds").isEmpty();
        };
        flow_->prepareToken();
        ASSERT_TRUE(QTest::qWaitFor(restored, 10000));
        QCoreApplication::processEvents();
        EXPECT_TRUE(opened_.isEmpty()) << "no browser for a keyring that did not answer: "
                                       << opened_.join(' ').toStdString();
        EXPECT_TRUE(delegate_.signIns.isEmpty());
        if (goneBack)
            flow_->backToOptions();
        hanging.resume();
        PQKeychain::setWaitLimit(PQKeychain::kDefaultWaitLimit);
        if (goneBack) {
            ASSERT_TRUE(QTest::qWaitFor([] { return !PQKeychain::isStalled(); }, 30000));
            ASSERT_TRUE(KeyringWait::savedRecord()) << "the keyring answers again";
            QCoreApplication::processEvents();
            EXPECT_TRUE(delegate_.signIns.isEmpty());
            EXPECT_EQ(delegate_.backs, 1);
        } else {
            ASSERT_TRUE(waitForSignIn());
            EXPECT_EQ(delegate_.signIns, QStringList{"SAVEDJWT @ saved.example.test"});
            EXPECT_EQ(delegate_.backs, 0);
        }
        EXPECT_TRUE(opened_.isEmpty());
    }
}

TEST_F(SSOAuthorizationFlowTest, AnExpiredRecordGoesStraightToTheAuthorizePage)
{
    ASSERT_TRUE(KeyringWait::save(savedRecord(kNow.addSecs(-1))));
    openBrowser();
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_TRUE(opened_.first().startsWith(server_.accountsBaseURL() + "/oauth2/authorize?"))
        << opened_.first().toStdString();
}

TEST_F(SSOAuthorizationFlowTest, OnlyThisAttemptsRedirectIsTakenAndOnlyOnce)
{
    openBrowser();
    const QString state = openedState();
    struct Case {
        const char *name;
        QString url;
    };
    for (const Case &c : {Case{"wrong state", "telvooffice://auth?state=---tod---other&code=C1"},
                          Case{"no state", "telvooffice://auth?code=C1"},
                          Case{"other scheme", "https://auth?state=" + state + "&code=C1"},
                          Case{"other host", "telvooffice://other?state=" + state + "&code=C1"},
                          Case{"state only in the path", "telvooffice://auth/state=" + state + "?code=C1"}})
        EXPECT_FALSE(TOSSOHandleAuthURL(QUrl(c.url))) << c.name;
    EXPECT_TRUE(redirect(state));
    EXPECT_FALSE(redirect(state)) << "a redirect is used once";
    ASSERT_TRUE(waitForSignIn());
    EXPECT_EQ(server_.requestsTo("/oauth2/access_token").size(), 1);
}

TEST_F(SSOAuthorizationFlowTest, WithoutAZoneTheDefaultOfficeHostIsUsed)
{
    for (const QJsonObject &zones : {QJsonObject{{"telvooffice_zones", QJsonArray()}}, QJsonObject{}}) {
        newAttempt();
        server_.setSwitch("GET /api/1.0/users/self/telvooffice", {{"body", zones}});
        openBrowser();
        ASSERT_TRUE(redirect(openedState()));
        ASSERT_TRUE(waitForSignIn());
        EXPECT_EQ(delegate_.signIns.last(), "SSOJWT @ " + MRXNetworkGlobalConstants::getDefaultOfficeHost());
        EXPECT_TRUE(log_.contains("No zone info"));
    }
}

TEST_F(SSOAuthorizationFlowTest, BackBeforeTheTokenAnswerGivesNoSignIn)
{
    server_.setSwitch("POST /oauth2/access_token", {{"hold", "token"}});
    openBrowser();
    ASSERT_TRUE(redirect(openedState()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server_.requestsTo("/oauth2/access_token").isEmpty(); }, 10000));
    flow_->handleNetworkAvailability(false);
    EXPECT_EQ(delegate_.backs, 1);
    server_.release("token");
    QTest::qWait(300);
    EXPECT_TRUE(delegate_.signIns.isEmpty());
    EXPECT_TRUE(server_.requestsTo("/api/1.0/users/self/").isEmpty());
}

QJsonObject tokenAnswer(const QJsonValue &expiresIn)
{
    return {{"access_token", "SSOJWT"}, {"refresh_token", "R1"}, {"expires_in", expiresIn}};
}

TEST_F(SSOAuthorizationFlowTest, AFailedStepEndsTheFlowBackAtTheOptions)
{
    struct Case {
        const char *name;
        QString route;
        QJsonObject behaviour;
        QString code = "C1";
    };
    for (const Case &c :
         {Case{"token refused", "POST /oauth2/access_token", {{"status", 400}}},
          Case{"token answer not JSON", "POST /oauth2/access_token", {{"raw", "{oops"}}},
          Case{"no access token", "POST /oauth2/access_token", {{"body", QJsonObject{{"expires_in", 3600}}}}},
          Case{"negative expiry", "POST /oauth2/access_token", {{"body", tokenAnswer(-1)}}},
          Case{"expiry past any clock", "POST /oauth2/access_token", {{"body", tokenAnswer(1e300)}}},
          Case{"expiry over a year", "POST /oauth2/access_token", {{"body", tokenAnswer(366.0 * 24 * 3600)}}},
          Case{"expiry not a number", "POST /oauth2/access_token", {{"body", tokenAnswer("abc")}}},
          Case{"no expiry", "POST /oauth2/access_token", {{"body", QJsonObject{{"access_token", "SSOJWT"}}}}},
          Case{"no user name", "GET /api/1.0/users/self/", {{"body", QJsonObject{{"id", "u"}}}}},
          Case{"user refused", "GET /api/1.0/users/self/", {{"status", 401}}}, Case{"unknown code", "", {}, "WRONG"},
          Case{"empty code", "", {}, ""}}) {
        newAttempt();
        server_.clearSwitches();
        if (!c.route.isEmpty())
            server_.setSwitch(c.route, c.behaviour);
        openBrowser();
        ASSERT_TRUE(redirect(openedState(), c.code)) << c.name;
        EXPECT_TRUE(QTest::qWaitFor([&] { return delegate_.backs == 1; }, 10000)) << c.name;
        EXPECT_TRUE(delegate_.signIns.isEmpty()) << c.name;
        EXPECT_TRUE(log_.contains("Single sign-on stopped")) << c.name;
    }
}

TEST_F(SSOAuthorizationFlowTest, NoTokenCodeOrSecretReachesTheLogsTheDataFolderOrTheSettings)
{
    openBrowser();
    ASSERT_TRUE(redirect(openedState(), "C1"));
    ASSERT_TRUE(waitForSignIn());
    UserDefaults::sync();
    const QStringList secrets{"SSOJWT", "M4TQ7ZR2XK9PLW3NC8VB6YD1HJ5SFG0E", "code=C1"};
    for (const QString &secret : secrets)
        EXPECT_FALSE(log_.lines().join('\n').contains(secret)) << secret.toStdString();
    QDirIterator files(AppPaths::dataFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        for (const QString &secret : secrets)
            EXPECT_FALSE(content.contains(secret.toUtf8()))
                << file.fileName().toStdString() << " holds " << secret.toStdString();
    }
}

TEST_F(SSOAuthorizationFlowTest, ASignInTheBackEndRejectsDeletesTheSavedRecord)
{
    for (const int status : {401, 403}) {
        ASSERT_TRUE(KeyringWait::save(savedRecord(kNow)));
        server_.setSwitch("GET /v1/auth/tokeninfo", {{"status", status}});
        FakeSipRegistration sip;
        AppManager app;
        MRXRootScreen screen;
        MRXContactsManager contacts(app);
        MRXSettingsManager connection({sip, contacts, app, screen, wrapper_, [] { return true; }});
        MRXSettingsManagerDelegate loginScreen;
        connection.signInWithAuthToken("SAVEDJWT", server_.officeHost(), &loginScreen);
        EXPECT_TRUE(QTest::qWaitFor([] { return !KeyringWait::savedRecord(); }, 10000)) << status;
    }
}

} // namespace
