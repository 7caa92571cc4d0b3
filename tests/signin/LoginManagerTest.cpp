#include "SignInFakes.h"
#include "support/signin/KazooServerTest.h"
#include "support/signin/SignInRig.h"

#include "base/StringTable.h"
#include "base/UserDefaults.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXLoginManagerDelegate.h"
#include "signin/MRXSettingsManager.h"
#include "signin/ReconnectionPolicy.h"
#include "signin/TOSSOUserInfo.h"
#include "signin/kazoo/MRXNetworkWrapper.h"
#include "support/EventLoopWatch.h"
#include "support/KeyringWait.h"
#include "support/LogCapture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QtTest/QTest>

#include <csignal>
#include <cstdio>
#include <functional>

namespace {

class LoginManagerTest : public KazooServerTest {
protected:
    void SetUp() override
    {
        KazooServerTest::SetUp();
        rig_.assemble();
    }

    // The account text names the office host, so the server listens on the default port.
    quint16 serverPort() const override { return 443; }
    QString accountText() const { return "acme:" + server_.officeHost(); }

    void signInAndRegister()
    {
        rig_.login->signInWithUserEmail("alice@example.test", "pw", accountText(), true, &delegate_);
        ASSERT_EQ(rig_.login->signInState(), SignInStateSigningIn);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000));
        rig_.sip.listener->sipDidSuccessfulyRegister();
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.login->signInState() == SignInStateSignedIn; }, 5000));
    }

    RecordingRootScreen screen_;
    RecordingLoginDelegate delegate_;
    SignInRig rig_{screen_, wrapper_};
};

} // namespace

TEST(LoginManagerAccountText, NameAndOfficeHost)
{
    struct Case {
        QString text;
        QString account;
        QString host;
    };
    const QString defaultHost = "office.telvooffice.com";
    const Case cases[] = {
        {"acme", "acme", defaultHost},
        {" ac me : pbx.example.org ", "acme", "pbx.example.org"},
        {"acme:a:b", "acme", defaultHost},
        {"", "", defaultHost},
        {{}, "", defaultHost},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MRXLoginManager::getAccountNameForDetails(c.text), c.account) << c.text.toStdString();
        EXPECT_EQ(MRXLoginManager::getServerProxyAddressForEnteredAccountDetails(c.text), c.host)
            << c.text.toStdString();
    }
}

TEST(LoginManagerStoredChoices, MissingOrZeroSignInModeReadsAsEmail)
{
    for (const QVariant &stored :
         {QVariant(), QVariant(ReconnectionPolicy::SignInModeNone), QVariant(ReconnectionPolicy::SignInModeToken)}) {
        TempDataFolder data;
        if (stored.isValid())
            UserDefaults::setValue("Last signin mode", stored);
        RecordingRootScreen screen;
        FakeNetwork network;
        MRXNetworkWrapper wrapper(network.monitor());
        SignInRig rig(screen, wrapper);
        rig.assemble();
        const bool token = stored == QVariant(ReconnectionPolicy::SignInModeToken);
        EXPECT_EQ(rig.login->signInMode(),
                  token ? ReconnectionPolicy::SignInModeToken : ReconnectionPolicy::SignInModeEmail);
        EXPECT_FALSE(rig.login->staySignedIn());
        EXPECT_EQ(rig.login->signInState(), SignInStateIdle);
    }
}

TEST_F(LoginManagerTest, ManualSignInKeepsTheChoicesAndThePasswordInTheKeyring)
{
    signInAndRegister();
    EXPECT_EQ(delegate_.calls, QStringList({"registered"}));
    EXPECT_EQ(UserDefaults::value("User Email").toString(), "alice@example.test");
    EXPECT_EQ(UserDefaults::value("User Account").toString(), accountText());
    EXPECT_TRUE(UserDefaults::value("Autologin").toBool());
    EXPECT_EQ(UserDefaults::value("Last signin mode").toUInt(), ReconnectionPolicy::SignInModeEmail);
    EXPECT_EQ(UserDefaults::value("Logout type").toUInt(), eAppLogoutTypeNone);
    EXPECT_EQ(KeyringWait::password(accountText(), "alice@example.test").password(), "pw");
    EXPECT_EQ(rig_.sip.registrations.size(), 1);

    QFile settings(data_.filePath("settings.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("=pw")) << "the password never lands in the settings";
}

TEST_F(LoginManagerTest, AutomaticSignInNeedsTheStoredPassword)
{
    EXPECT_FALSE(rig_.login->initiateAutoSignInWithDelegate(&delegate_)) << "no stored e-mail or account";
    UserDefaults::setValue("User Email", "alice@example.test");
    UserDefaults::setValue("User Account", accountText());
    KeyringWait::remove(accountText(), "alice@example.test");
    EXPECT_TRUE(rig_.login->initiateAutoSignInWithDelegate(&delegate_)) << "the keyring is asked";
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate_.calls == QStringList{"no stored password"}; }, 10000));
    EXPECT_EQ(rig_.login->signInState(), SignInStateIdle);
    EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateIdle);
    EXPECT_TRUE(server_.requests().isEmpty());

    ASSERT_TRUE(KeyringWait::store("pw", accountText(), "alice@example.test").succeeded());
    EXPECT_TRUE(rig_.login->initiateAutoSignInWithDelegate(&delegate_));
    EXPECT_EQ(rig_.login->signInState(), SignInStateSigningIn);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000));
}

TEST_F(LoginManagerTest, AnAutomaticSignInCancelledWhileTheKeyringIsAskedStartsNothing)
{
    UserDefaults::setValue("User Email", "alice@example.test");
    UserDefaults::setValue("User Account", accountText());
    ASSERT_TRUE(KeyringWait::store("pw", accountText(), "alice@example.test").succeeded());
    ASSERT_TRUE(rig_.login->initiateAutoSignInWithDelegate(&delegate_));
    rig_.login->abortConnection();
    // The keyring answers in order: once this read is answered, so was the sign-in's.
    ASSERT_TRUE(KeyringWait::password(accountText(), "alice@example.test").succeeded());
    QCoreApplication::processEvents();
    EXPECT_EQ(rig_.login->signInState(), SignInStateIdle);
    EXPECT_TRUE(server_.requests().isEmpty());
    EXPECT_EQ(delegate_.calls, QStringList{"aborted"}) << "the screens hear of the cancel all the same";
}

// The Secret Service stopped with SIGSTOP: the sign-in registers while the password save is still
// waiting for the keyring, and the event loop keeps turning.
TEST_F(LoginManagerTest, ASignInNeverWaitsForThePasswordSave)
{
    ASSERT_TRUE(KeyringWait::store("old", accountText(), "alice@example.test").succeeded());
    const uint keyring = QDBusConnection::sessionBus().interface()->servicePid("org.freedesktop.secrets");
    ASSERT_GT(keyring, 0u);
    LogCapture log;
    ::kill(pid_t(keyring), SIGSTOP);
    EventLoopWatch watch;
    signInAndRegister();
    const bool saveStillWaiting = !log.contains("could not be kept") && !log.contains("given up");
    const qint64 stall = watch.longestStallMs();
    ::kill(pid_t(keyring), SIGCONT);

    EXPECT_TRUE(saveStillWaiting);
    EXPECT_EQ(delegate_.calls, QStringList({"registered"}));
    EXPECT_LT(stall, 200);
    std::printf("longest GUI-thread stall signing in with the keyring stopped: %lld ms\n", qint64(stall));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return KeyringWait::password(accountText(), "alice@example.test").password() == "pw"; }, 30000))
        << "the save lands once the keyring answers";
}

TEST_F(LoginManagerTest, NetworkLossIsStoredOnlyWhenTheLogoutIsReported)
{
    signInAndRegister();
    rig_.networkUp = false;
    rig_.login->handleNetworkReachabilityState(false);
    EXPECT_EQ(rig_.login->appLogoutType(), eAppLogoutTypeNetworkLost);
    EXPECT_EQ(UserDefaults::value("Logout type").toUInt(), eAppLogoutTypeNone) << "nothing stored at once";
    EXPECT_EQ(screen_.calls.last(), "toast " + StringTable::text("no_network") + " 0 1 0");

    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.unregistrations == 1; }, 10000));
    rig_.sip.listener->sipDidSuccessfulyUnRegister();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate_.calls.contains("signout"); }, 10000));
    EXPECT_EQ(UserDefaults::value("Logout type").toUInt(), eAppLogoutTypeNetworkLost);

    rig_.networkUp = true;
    rig_.sip.listener = nullptr;
    rig_.login->handleNetworkReachabilityState(true);
    EXPECT_EQ(rig_.login->signInState(), SignInStateSigningIn);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000)) << "reconnects by itself";
}

TEST_F(LoginManagerTest, UserSignOutIsNeverUndoneByARetry)
{
    signInAndRegister();
    rig_.login->signOut();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.unregistrations == 1; }, 10000));
    rig_.sip.listener->sipDidSuccessfulyUnRegister();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate_.calls.contains("signout"); }, 10000));
    EXPECT_EQ(UserDefaults::value("Logout type").toUInt(), eAppLogoutTypeUserSignOut);
    EXPECT_FALSE(rig_.app->doesLoginUserExist());

    const int requests = server_.requests().size();
    rig_.login->performRetryMechanism();
    rig_.login->handleNetworkReachabilityState(true);
    EXPECT_EQ(rig_.login->signInState(), SignInStateIdle);
    EXPECT_EQ(server_.requests().size(), requests);
}

TEST_F(LoginManagerTest, NetworkUpWhileSigningInChangesNothing)
{
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"hold", "auth"}});
    rig_.login->signInWithUserEmail("alice@example.test", "pw", accountText(), false, &delegate_);
    rig_.login->handleNetworkReachabilityState(true);
    EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateQueryHttp);
    rig_.login->abortConnection();
    EXPECT_EQ(rig_.login->signInState(), SignInStateIdle);
    EXPECT_EQ(delegate_.calls, QStringList({"aborted"}));
    server_.release("auth");
}

TEST_F(LoginManagerTest, FailedSignInReturnsToIdleWithTheText)
{
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"status", 401}});
    rig_.login->signInWithUserEmail("alice@example.test", "wrong", accountText(), false, &delegate_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate_.calls.isEmpty(); }, 10000));
    EXPECT_EQ(delegate_.calls, QStringList({"failed 401 " + StringTable::text("invalid_username_or_password")}));
    EXPECT_EQ(rig_.login->signInState(), SignInStateIdle);
}

// However a session ended, nothing that comes later by itself signs anyone in: the state machine
// holds no credentials of that session any more.
TEST_F(LoginManagerTest, AnEndedSessionStaysEndedThroughSleepWakeNetworkAndRetries)
{
    struct End {
        const char *what;
        std::function<void()> end;
    };
    const End ends[] = {
        {"signed out",
         [&] {
             signInAndRegister();
             rig_.login->signOut();
             ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.unregistrations == 1; }, 10000));
             rig_.sip.listener->sipDidSuccessfulyUnRegister();
             ASSERT_TRUE(QTest::qWaitFor([&] { return delegate_.calls.contains("signout"); }, 10000));
         }},
        {"cancelled while signing in",
         [&] {
             server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"hold", "auth"}});
             // Earlier rounds' requests are in the log too: wait for this round's own.
             const qsizetype before = server_.requestsTo("/v1/user_auth").size();
             rig_.login->signInWithUserEmail("alice@example.test", "pw", accountText(), true, &delegate_);
             ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestsTo("/v1/user_auth").size() > before; }, 10000));
             rig_.login->abortConnection();
             server_.clearSwitches();
             server_.release("auth");
         }},
        {"refused by the back-end",
         [&] {
             server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"status", 401}});
             rig_.login->signInWithUserEmail("alice@example.test", "wrong", accountText(), true, &delegate_);
             ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate_.calls.isEmpty(); }, 10000));
             // Not tried again: the attempt ends.
             ASSERT_TRUE(QTest::qWaitFor(
                 [&] { return rig_.connection->currentConnectionState() == ConnectionStateIdle; }, 10000));
             server_.clearSwitches();
         }},
    };
    struct Later {
        const char *what;
        std::function<void()> happen;
    };
    const Later laterEvents[] = {
        {"sleep and wake",
         [&] {
             rig_.connection->handleAfterSystemSleep();
             rig_.connection->handleAfterSystemWakeUp();
         }},
        {"network lost and back",
         [&] {
             rig_.networkUp = false;
             rig_.login->handleNetworkReachabilityState(false);
             rig_.networkUp = true;
             rig_.login->handleNetworkReachabilityState(true);
         }},
        {"a retry", [&] { rig_.connection->startReconnection(); }},
    };
    for (const End &end : ends) {
        for (const Later &later : laterEvents) {
            SCOPED_TRACE(std::string(end.what) + ", then " + later.what);
            UserDefaults::setValue("Logout type", eAppLogoutTypeNone);
            rig_.sip.registrations.clear();
            rig_.sip.unregistrations = 0;
            rig_.sip.listener = nullptr;
            delegate_.calls.clear();
            rig_.assemble();
            end.end();
            const int requests = server_.requests().size();
            const int registrations = rig_.sip.registrations.size();
            later.happen();
            QCoreApplication::processEvents();
            EXPECT_EQ(rig_.login->signInState(), SignInStateIdle);
            EXPECT_FALSE(rig_.connection->isReconnectTimerRunning());
            EXPECT_EQ(server_.requests().size(), requests);
            EXPECT_EQ(rig_.sip.registrations.size(), registrations);
        }
    }
}

// Only the back-end's own refusal of a single sign-on drops its saved record.
TEST_F(LoginManagerTest, ARefusalThatIsNotTheBackEndsKeepsTheSingleSignOnRecord)
{
    struct Case {
        const char *name;
        QJsonObject behaviour;
        bool kept;
    };
    const Case cases[] = {
        {"401 of the back-end", {{"status", 401}}, false},
        {"401 web page of a proxy", {{"fault", "html"}, {"status", 401}}, true},
        {"403 without the envelope", {{"status", 403}, {"raw", "forbidden"}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TOSSOUserInfo record;
        record.accessToken = "SSOJWT";
        record.accessTokenExp = QDateTime::currentDateTimeUtc().addDays(1);
        record.userName = "alice";
        record.serverHost = server_.officeHost();
        ASSERT_TRUE(KeyringWait::save(record));
        server_.setSwitch("GET /v1/auth/tokeninfo", c.behaviour);
        delegate_.calls.clear();
        rig_.login->signInWithAuthToken("SSOJWT", server_.officeHost(), &delegate_);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate_.calls.isEmpty(); }, 10000));
        EXPECT_EQ(KeyringWait::savedRecord().has_value(), c.kept);
        rig_.login->abortConnection();
    }
    TOSSOUserInfo::remove();
}

// Sign Out while the wake's re-sign-in waits for its answer ends that attempt: its provider is
// dropped, nothing registers when the answer comes, and the sign-out is what the next start reads.
TEST_F(LoginManagerTest, SignOutDuringTheWakeReSignInEndsIt)
{
    signInAndRegister();
    rig_.connection->handleAfterSystemSleep();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.unregistrations == 1; }, 10000));
    rig_.sip.listener->sipDidSuccessfulyUnRegister();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate_.calls.contains("signout"); }, 10000));

    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"hold", "wake"}});
    const qsizetype before = server_.requestsTo("/v1/user_auth").size();
    rig_.sip.listener = nullptr;
    rig_.connection->handleAfterSystemWakeUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestsTo("/v1/user_auth").size() > before; }, 10000));
    EXPECT_EQ(rig_.login->signInState(), SignInStateSigningIn) << "the sign-in side knows an attempt runs";
    EXPECT_TRUE(rig_.login->isSignInUnderWay());

    delegate_.calls.clear();
    EXPECT_TRUE(rig_.login->signOut()) << "its end is reported";
    EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateAbort);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate_.calls == QStringList{"aborted"}; }, 5000));
    EXPECT_EQ(UserDefaults::value("Logout type").toUInt(), eAppLogoutTypeUserSignOut);

    // The provider went with the abort: the held answer reaches nobody.
    server_.clearSwitches();
    server_.release("wake");
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateAbort);
    EXPECT_EQ(rig_.sip.listener, nullptr) << "nothing registers";
    EXPECT_EQ(rig_.login->signInState(), SignInStateIdle);

    rig_.remakeLoginManager();
    EXPECT_TRUE(rig_.login->hasUserEndedSession()) << "the next start stays signed out";
}

// A sign-out stored while an attempt runs stands: the attempt's late success neither stores
// "signed in" nor reaches the screens, and its registration is undone.
TEST_F(LoginManagerTest, ASuccessNeverOverwritesASignOutStoredAfterItsAttemptBegan)
{
    rig_.login->signInWithUserEmail("alice@example.test", "pw", accountText(), true, &delegate_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000));
    rig_.login->updateAndStoreLogoutType(eAppLogoutTypeUserSignOut);
    rig_.sip.listener->sipDidSuccessfulyRegister();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.unregistrations == 1; }, 10000)) << "the registration is undone";
    EXPECT_EQ(UserDefaults::value("Logout type").toUInt(), eAppLogoutTypeUserSignOut);
    EXPECT_FALSE(delegate_.calls.contains("registered"));
    EXPECT_NE(rig_.login->signInState(), SignInStateSignedIn);
}

// A sign-in the user starts ends the mark of a session the user ended, so that sleep, wake and
// retries treat it as any attempt; nothing is stored until it succeeds.
TEST_F(LoginManagerTest, ASignInTheUserStartsClearsTheEndedMarkAtOnce)
{
    struct Start {
        const char *what;
        std::function<void()> start;
    };
    const Start starts[] = {
        {"from the form",
         [&] { rig_.login->signInWithUserEmail("alice@example.test", "pw", accountText(), true, &delegate_); }},
        {"with a token", [&] { rig_.login->signInWithAuthToken("SSOJWT", server_.officeHost(), &delegate_); }},
    };
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"hold", "auth"}});
    server_.setSwitch("GET /v1/auth/tokeninfo", QJsonObject{{"hold", "auth"}});
    for (const unsigned ended : {eAppLogoutTypeUserSignOut, eAppLogoutTypeAborted}) {
        for (const Start &start : starts) {
            SCOPED_TRACE(std::string(start.what) + " after end " + std::to_string(ended));
            rig_.login->updateAndStoreLogoutType(ended);
            start.start();
            EXPECT_FALSE(rig_.login->hasUserEndedSession());
            EXPECT_EQ(rig_.app->appLogoutType(), eAppLogoutTypeNone);
            EXPECT_EQ(UserDefaults::value("Logout type").toUInt(), ended);
            rig_.login->abortConnection();
        }
    }
    server_.clearSwitches();
    server_.release("auth");
}

// Cancel always answers, also when nothing ran that could report it.
TEST_F(LoginManagerTest, CancelAnswersEvenWhenNothingRuns)
{
    rig_.login->setDelegate(&delegate_);
    rig_.login->abortConnection();
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate_.calls == QStringList{"aborted"}; }, 5000));
}
