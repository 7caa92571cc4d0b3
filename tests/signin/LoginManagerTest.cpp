#include "support/signin/KazooServerTest.h"
#include "SignInFakes.h"

#include "base/StringTable.h"
#include "base/UserDefaults.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXLoginManagerDelegate.h"
#include "signin/MRXSettingsManager.h"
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
        makeSession();
    }

    // Managers as a new start makes them, over the same back-end.
    void makeSession()
    {
        login_.reset();
        connection_.reset();
        app_ = std::make_unique<AppManager>();
        contacts_ = std::make_unique<MRXContactsManager>(*app_);
        connection_ = std::make_unique<MRXSettingsManager>(MRXSettingsManager::Dependencies{
            sip_, *contacts_, *app_, screen_, wrapper_, [this] { return networkUp_; }, std::chrono::milliseconds(1)});
        login_ = std::make_unique<MRXLoginManager>(
            MRXLoginManager::Dependencies{*connection_, *app_, screen_, [this] { return networkUp_; }});
    }

    // The account text names the office host, so the server listens on the default port.
    quint16 serverPort() const override { return 443; }
    QString accountText() const { return "acme:" + server_.officeHost(); }

    void signInAndRegister()
    {
        login_->signInWithUserEmail("alice@example.test", "pw", accountText(), true, &delegate_);
        ASSERT_EQ(login_->signInState(), SignInStateSigningIn);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sip_.listener != nullptr; }, 10000));
        sip_.listener->sipDidSuccessfulyRegister();
        ASSERT_TRUE(QTest::qWaitFor([&] { return login_->signInState() == SignInStateSignedIn; }, 5000));
    }

    bool networkUp_ = true;
    FakeSipRegistration sip_;
    RecordingRootScreen screen_;
    RecordingLoginDelegate delegate_;
    std::unique_ptr<AppManager> app_;
    std::unique_ptr<MRXContactsManager> contacts_;
    std::unique_ptr<MRXSettingsManager> connection_;
    std::unique_ptr<MRXLoginManager> login_;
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
    for (const QVariant &stored : {QVariant(), QVariant(0), QVariant(2)}) {
        TempDataFolder data;
        if (stored.isValid())
            UserDefaults::setValue("Last signin mode", stored);
        FakeSipRegistration sip;
        AppManager app;
        RecordingRootScreen screen;
        MRXContactsManager contacts(app);
        MRXNetworkWrapper wrapper;
        MRXSettingsManager connection({sip, contacts, app, screen, wrapper, [] { return true; }});
        MRXLoginManager manager({connection, app, screen, [] { return true; }});
        EXPECT_EQ(manager.signInMode(), stored == QVariant(2) ? 2u : 1u);
        EXPECT_FALSE(manager.staySignedIn());
        EXPECT_EQ(manager.signInState(), SignInStateIdle);
    }
}

TEST_F(LoginManagerTest, ManualSignInKeepsTheChoicesAndThePasswordInTheKeyring)
{
    signInAndRegister();
    EXPECT_EQ(delegate_.calls, QStringList({"registered"}));
    EXPECT_EQ(UserDefaults::value("User Email").toString(), "alice@example.test");
    EXPECT_EQ(UserDefaults::value("User Account").toString(), accountText());
    EXPECT_TRUE(UserDefaults::value("Autologin").toBool());
    EXPECT_EQ(UserDefaults::value("Last signin mode").toInt(), 1);
    EXPECT_EQ(UserDefaults::value("Logout type").toInt(), 0);
    EXPECT_EQ(KeyringWait::password(accountText(), "alice@example.test").password(), "pw");
    EXPECT_EQ(sip_.registrations.size(), 1);

    QFile settings(data_.filePath("settings.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("=pw")) << "the password never lands in the settings";
}

TEST_F(LoginManagerTest, AutomaticSignInNeedsTheStoredPassword)
{
    EXPECT_FALSE(login_->initiateAutoSignInWithDelegate(&delegate_)) << "no stored e-mail or account";
    UserDefaults::setValue("User Email", "alice@example.test");
    UserDefaults::setValue("User Account", accountText());
    KeyringWait::remove(accountText(), "alice@example.test");
    EXPECT_TRUE(login_->initiateAutoSignInWithDelegate(&delegate_)) << "the keyring is asked";
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate_.calls == QStringList{"no stored password"}; }, 10000));
    EXPECT_EQ(login_->signInState(), SignInStateIdle);
    EXPECT_EQ(connection_->currentConnectionState(), ConnectionStateIdle);
    EXPECT_TRUE(server_.requests().isEmpty());

    ASSERT_TRUE(KeyringWait::store("pw", accountText(), "alice@example.test").succeeded());
    EXPECT_TRUE(login_->initiateAutoSignInWithDelegate(&delegate_));
    EXPECT_EQ(login_->signInState(), SignInStateSigningIn);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sip_.listener != nullptr; }, 10000));
}

TEST_F(LoginManagerTest, AnAutomaticSignInCancelledWhileTheKeyringIsAskedStartsNothing)
{
    UserDefaults::setValue("User Email", "alice@example.test");
    UserDefaults::setValue("User Account", accountText());
    ASSERT_TRUE(KeyringWait::store("pw", accountText(), "alice@example.test").succeeded());
    ASSERT_TRUE(login_->initiateAutoSignInWithDelegate(&delegate_));
    login_->abortConnection();
    // The keyring answers in order: once this read is answered, so was the sign-in's.
    ASSERT_TRUE(KeyringWait::password(accountText(), "alice@example.test").succeeded());
    QCoreApplication::processEvents();
    EXPECT_EQ(login_->signInState(), SignInStateIdle);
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
    networkUp_ = false;
    login_->handleNetworkReachabilityState(false);
    EXPECT_EQ(login_->appLogoutType(), 2u);
    EXPECT_EQ(UserDefaults::value("Logout type").toInt(), 0) << "nothing stored at once";
    EXPECT_EQ(screen_.calls.last(), "toast " + StringTable::text("no_network") + " 0 1 0");

    ASSERT_TRUE(QTest::qWaitFor([&] { return sip_.unregistrations == 1; }, 10000));
    sip_.listener->sipDidSuccessfulyUnRegister();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate_.calls.contains("signout"); }, 10000));
    EXPECT_EQ(UserDefaults::value("Logout type").toInt(), 2);

    networkUp_ = true;
    sip_.listener = nullptr;
    login_->handleNetworkReachabilityState(true);
    EXPECT_EQ(login_->signInState(), SignInStateSigningIn);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sip_.listener != nullptr; }, 10000)) << "reconnects by itself";
}

TEST_F(LoginManagerTest, UserSignOutIsNeverUndoneByARetry)
{
    signInAndRegister();
    login_->signOut();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sip_.unregistrations == 1; }, 10000));
    sip_.listener->sipDidSuccessfulyUnRegister();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate_.calls.contains("signout"); }, 10000));
    EXPECT_EQ(UserDefaults::value("Logout type").toInt(), 1);
    EXPECT_FALSE(app_->doesLoginUserExist());

    const int requests = server_.requests().size();
    login_->performRetryMechanism();
    login_->handleNetworkReachabilityState(true);
    EXPECT_EQ(login_->signInState(), SignInStateIdle);
    EXPECT_EQ(server_.requests().size(), requests);
}

TEST_F(LoginManagerTest, NetworkUpWhileSigningInChangesNothing)
{
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"hold", "auth"}});
    login_->signInWithUserEmail("alice@example.test", "pw", accountText(), false, &delegate_);
    login_->handleNetworkReachabilityState(true);
    EXPECT_EQ(connection_->currentConnectionState(), ConnectionStateQueryHttp);
    login_->abortConnection();
    EXPECT_EQ(login_->signInState(), SignInStateIdle);
    EXPECT_EQ(delegate_.calls, QStringList({"aborted"}));
    server_.release("auth");
}

TEST_F(LoginManagerTest, FailedSignInReturnsToIdleWithTheText)
{
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"status", 401}});
    login_->signInWithUserEmail("alice@example.test", "wrong", accountText(), false, &delegate_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate_.calls.isEmpty(); }, 10000));
    EXPECT_EQ(delegate_.calls, QStringList({"failed 401 " + StringTable::text("invalid_username_or_password")}));
    EXPECT_EQ(login_->signInState(), SignInStateIdle);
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
             login_->signOut();
             ASSERT_TRUE(QTest::qWaitFor([&] { return sip_.unregistrations == 1; }, 10000));
             sip_.listener->sipDidSuccessfulyUnRegister();
             ASSERT_TRUE(QTest::qWaitFor([&] { return delegate_.calls.contains("signout"); }, 10000));
         }},
        {"cancelled while signing in",
         [&] {
             server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"hold", "auth"}});
             // Earlier rounds' requests are in the log too: wait for this round's own.
             const qsizetype before = server_.requestsTo("/v1/user_auth").size();
             login_->signInWithUserEmail("alice@example.test", "pw", accountText(), true, &delegate_);
             ASSERT_TRUE(
                 QTest::qWaitFor([&] { return server_.requestsTo("/v1/user_auth").size() > before; }, 10000));
             login_->abortConnection();
             server_.clearSwitches();
             server_.release("auth");
         }},
        {"refused by the back-end",
         [&] {
             server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"status", 401}});
             login_->signInWithUserEmail("alice@example.test", "wrong", accountText(), true, &delegate_);
             ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate_.calls.isEmpty(); }, 10000));
             // Not tried again: the attempt ends.
             ASSERT_TRUE(QTest::qWaitFor(
                 [&] { return connection_->currentConnectionState() == ConnectionStateIdle; }, 10000));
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
             connection_->handleAfterSystemSleep();
             connection_->handleAfterSystemWakeUp();
         }},
        {"network lost and back",
         [&] {
             networkUp_ = false;
             login_->handleNetworkReachabilityState(false);
             networkUp_ = true;
             login_->handleNetworkReachabilityState(true);
         }},
        {"a retry", [&] { connection_->startReconnection(); }},
    };
    for (const End &end : ends) {
        for (const Later &later : laterEvents) {
            SCOPED_TRACE(std::string(end.what) + ", then " + later.what);
            UserDefaults::setValue("Logout type", 0);
            sip_.registrations.clear();
            sip_.unregistrations = 0;
            sip_.listener = nullptr;
            delegate_.calls.clear();
            makeSession();
            end.end();
            const int requests = server_.requests().size();
            const int registrations = sip_.registrations.size();
            later.happen();
            QCoreApplication::processEvents();
            EXPECT_EQ(login_->signInState(), SignInStateIdle);
            EXPECT_FALSE(connection_->isReconnectTimerRunning());
            EXPECT_EQ(server_.requests().size(), requests);
            EXPECT_EQ(sip_.registrations.size(), registrations);
        }
    }
}
