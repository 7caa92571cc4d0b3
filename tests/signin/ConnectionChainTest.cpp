#include "support/sipbench/SipTestBench.h"

#include "support/signin/KazooServerTest.h"
#include "SignInFakes.h"

#include "services/MRXContactsManager.h"
#include "signin/MRXSettingsManager.h"
#include "signin/SipConnectionService.h"
#include "support/peers/KamailioServer.h"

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
        AppRootScreen::set(&screen);
        manager = std::make_unique<MRXSettingsManager>(MRXSettingsManager::Dependencies{
            service, contacts, wrapper_, [] { return true; }, std::chrono::milliseconds(1)});
    }
    void TearDown() override
    {
        AppRootScreen::release(&screen);
        KazooServerTest::TearDown();
    }
    // The account's office host names no port: the fake back-end takes the default one.
    quint16 serverPort() const override { return 443; }
    bool waitForState(MRXConnectionState state)
    {
        return QTest::qWaitFor([&] { return manager->currentConnectionState() == state; }, 10000);
    }

    KamailioServer kamailio{kProvisionedUser};
    SipTestBench bench;
    RecordingRootScreen screen;
    MRXContactsManager contacts;
    SipConnectionService service{bench.sip};
    std::unique_ptr<MRXSettingsManager> manager;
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

    manager->loginWithEmail(QStringLiteral("alice@example.test"), QStringLiteral("pw"), QStringLiteral("acme"),
                            server_.officeHost(), nullptr);

    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->currentConnectionState() == ConnectionStateSipLoggedOutWithError
                                    || manager->currentConnectionState() == ConnectionStateWaitForRetry; }, 10000));
    EXPECT_TRUE(otherPassword.bindings(QStringLiteral("alice_sip")).isEmpty());
}
