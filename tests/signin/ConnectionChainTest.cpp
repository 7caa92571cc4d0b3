#include "support/sipbench/SipTestBench.h"

#include "SignInFakes.h"
#include "support/signin/KazooServerTest.h"

#include "base/UserDefaults.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXSettingsManager.h"
#include "signin/SipConnectionService.h"
#include "support/LogCapture.h"
#include "support/peers/KamailioServer.h"
#include "support/peers/SippScenario.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The provisioned SIP user of the fake back-end's softphone device.
const QMap<QString, QString> kProvisionedUser{{QStringLiteral("alice_sip"), QStringLiteral("s3cret")}};

} // namespace

// The connection manager drives the real SIP side: an e-mail sign-in against the fake
// back-end on 127.0.0.1:443 registers with Kamailio, and a sign-out un-registers.
class ConnectionChainTest : public KazooServerTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kamailio.start()) << kamailio.logText().toStdString();
        ASSERT_NO_FATAL_FAILURE(KazooServerTest::SetUp());
        manager = std::make_unique<MRXSettingsManager>(MRXSettingsManager::Dependencies{
            service, contacts, app, screen, wrapper_, [] { return true; }, std::chrono::milliseconds(1)});
    }
    // The account's office host names no port: the fake back-end takes the default one.
    quint16 serverPort() const override { return 443; }
    bool waitForState(MRXConnectionState state)
    {
        return QTest::qWaitFor([&] { return manager->currentConnectionState() == state; }, 10000);
    }
    // sipp in Kamailio's place, answering every REGISTER with 503. One second of back-off lasts
    // 100 ms, so the first retry comes a second after a failure, well after "unregistered".
    void useUnavailableRegistrar()
    {
        kamailio.stop();
        registrar
            = std::make_unique<SippScenario>(QStringLiteral("registrar_reject.xml"), 7000,
                                             QMap<QString, QString>{{"status", "503"}, {"reason", "Unavailable"}});
        ASSERT_TRUE(registrar->start());
        manager = std::make_unique<MRXSettingsManager>(MRXSettingsManager::Dependencies{
            service, contacts, app, screen, wrapper_, [] { return true; }, std::chrono::milliseconds(100)});
    }
    // Signs in through the sign-in manager's delegate role, up to the first failed registration
    // and the "unregistered" report that follows it.
    void signInUntilTheFailureIsUnregistered(MRXLoginManager &login)
    {
        LogCapture log;
        login.updateAndStoreLogoutType(0);
        manager->loginWithEmail(QStringLiteral("alice@example.test"), QStringLiteral("pw"), QStringLiteral("acme"),
                                server_.officeHost(), &login);
        ASSERT_TRUE(waitForState(ConnectionStateWaitForRetry));
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(QStringLiteral("sipDidSuccessfulyUnRegister")); }, 5000));
        QCoreApplication::processEvents();
    }

    KamailioServer kamailio{kProvisionedUser};
    SipTestBench bench;
    RecordingRootScreen screen;
    AppManager app;
    MRXContactsManager contacts{app};
    SipConnectionService service{bench.sip};
    std::unique_ptr<MRXSettingsManager> manager;
    std::unique_ptr<SippScenario> registrar;
};

TEST_F(ConnectionChainTest, SignInRegistersAndSignOutUnregisters)
{
    manager->loginWithEmail(QStringLiteral("alice@example.test"), QStringLiteral("pw"), QStringLiteral("acme"),
                            server_.officeHost(), nullptr);

    ASSERT_TRUE(waitForState(ConnectionStateSipLoggedIn)) << kamailio.logText().toStdString();
    EXPECT_EQ(kamailio.bindings(QStringLiteral("alice_sip")).size(), 1);

    manager->logout();

    ASSERT_TRUE(waitForState(ConnectionStateSipLoggedOut));
    EXPECT_TRUE(QTest::qWaitFor([&] { return kamailio.bindings(QStringLiteral("alice_sip")).isEmpty(); }, 5000));
    EXPECT_FALSE(bench.services.endpoint().hasCore());
}

TEST_F(ConnectionChainTest, RegistrarRefusalReachesTheConnectionManager)
{
    kamailio.stop();
    KamailioServer otherPassword({{QStringLiteral("alice_sip"), QStringLiteral("not-the-provisioned-one")}});
    ASSERT_TRUE(otherPassword.start());

    QSignalSpy states(manager.get(), &MRXSettingsManager::connectionStateChanged);
    manager->loginWithEmail(QStringLiteral("alice@example.test"), QStringLiteral("pw"), QStringLiteral("acme"),
                            server_.officeHost(), nullptr);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(states.begin(), states.end(), [](const QList<QVariant> &arguments) {
                return arguments.at(0).value<MRXConnectionState>() == ConnectionStateSipLoggedOutWithError;
            });
        },
        10000));
    EXPECT_TRUE(otherPassword.bindings(QStringLiteral("alice_sip")).isEmpty());
}

TEST_F(ConnectionChainTest, UnregisteredAfterAFailedRegistrationLeavesTheRetryAndTheSignInAlone)
{
    ASSERT_NO_FATAL_FAILURE(useUnavailableRegistrar());
    RecordingLoginDelegate screens;
    MRXLoginManager login({*manager, app, screen, [] { return true; }});
    login.setDelegate(&screens);

    ASSERT_NO_FATAL_FAILURE(signInUntilTheFailureIsUnregistered(login));

    EXPECT_EQ(manager->currentConnectionState(), ConnectionStateWaitForRetry);
    EXPECT_TRUE(manager->isReconnectTimerRunning());
    EXPECT_EQ(login.signInState(), SignInStateSigningIn);
    EXPECT_EQ(login.appLogoutType(), 0u);
    EXPECT_EQ(UserDefaults::value(QStringLiteral("Logout type")).toInt(), 0);
    EXPECT_TRUE(app.doesLoginUserExist());
    EXPECT_FALSE(screens.calls.contains(QStringLiteral("signout"))) << screens.calls.join(", ").toStdString();

    // The registrar is back for the retry.
    registrar->stop();
    ASSERT_TRUE(kamailio.start()) << kamailio.logText().toStdString();
    ASSERT_TRUE(waitForState(ConnectionStateSipLoggedIn)) << kamailio.logText().toStdString();
    EXPECT_EQ(kamailio.bindings(QStringLiteral("alice_sip")).size(), 1);
    EXPECT_EQ(login.signInState(), SignInStateSignedIn);
}

TEST_F(ConnectionChainTest, SignOutWhileWaitingForTheRetryStopsIt)
{
    ASSERT_NO_FATAL_FAILURE(useUnavailableRegistrar());
    RecordingLoginDelegate screens;
    MRXLoginManager login({*manager, app, screen, [] { return true; }});
    login.setDelegate(&screens);
    ASSERT_NO_FATAL_FAILURE(signInUntilTheFailureIsUnregistered(login));

    login.signOut();

    EXPECT_EQ(manager->currentConnectionState(), ConnectionStateAbort);
    EXPECT_FALSE(manager->isReconnectTimerRunning());
    EXPECT_EQ(login.signInState(), SignInStateIdle);
    EXPECT_EQ(UserDefaults::value(QStringLiteral("Logout type")).toInt(), 1) << "no automatic sign-in next time";
    EXPECT_TRUE(screens.calls.contains(QStringLiteral("aborted")));
    login.performRetryMechanism();
    EXPECT_EQ(manager->currentConnectionState(), ConnectionStateAbort);
    EXPECT_EQ(registrar->messagesStartingWith(QStringLiteral("REGISTER")).size(), 1);
}

TEST_F(ConnectionChainTest, WakeAndNetworkReturnWithNothingToSignInWithStayIdle)
{
    RecordingLoginDelegate screens;
    MRXLoginManager login({*manager, app, screen, [] { return true; }});
    login.setDelegate(&screens);
    login.updateAndStoreLogoutType(0);

    manager->handleAfterSystemSleep();
    manager->handleAfterSystemWakeUp();
    EXPECT_EQ(manager->currentConnectionState(), ConnectionStateIdle);
    login.handleNetworkReachabilityState(true);
    EXPECT_FALSE(manager->startReconnection());

    EXPECT_EQ(manager->currentConnectionState(), ConnectionStateIdle);
    EXPECT_EQ(login.signInState(), SignInStateIdle);
    QCoreApplication::processEvents();
    for (const QString &call : screen.calls)
        EXPECT_FALSE(call.startsWith(QLatin1String("toast "))) << call.toStdString();
    EXPECT_TRUE(server_.requests().isEmpty());
    EXPECT_FALSE(bench.services.endpoint().hasCore());
}
