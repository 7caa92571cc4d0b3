/*
 * Runs the settings and contacts tabs over the full core assembly against local services: a fake
 * Kazoo server, a Kamailio registrar, a second SIP user agent and a mocked NetworkManager on
 * D-Bus. SetUp starts the services in a fixed order and points the core's base URL and CA
 * certificates at the fake server. It then builds both tabs from the tab environment that
 * ProgramScreens provides. Tests sign in from the settings tab, wait for a real registration
 * binding at Kamailio, and check a directory call, an abort and a network loss end to end.
 */
#include "NetworkManagerMock.h"
#include "TabsFixture.h"

#include "assembly/CoreAssembly.h"
#include "assembly/RootScreenRole.h"
#include "base/StringTable.h"
#include "signin/AccountsServiceSettings.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/kazoo/MRXNetworkGlobalConstants.h"
#include "signin/kazoo/MRXNetworkWrapper.h"
#include "signin/kazoo/NetworkGlobalVariables.h"
#include "support/FakeKazooServer.h"
#include "support/peers/KamailioServer.h"
#include "support/sipcalls/LoopbackSipCore.h"
#include "support/sipcalls/PeerCallRecorder.h"
#include "ui/SingleSignOn.h"
#include "ui/assembly/CallWindowParts.h"
#include "ui/assembly/ProgramScreens.h"
#include "ui/tabs/ContactListModel.h"
#include "ui/tabs/ContactsViewController.h"
#include "ui/tabs/SettingsViewController.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

// What the fake back-end provisions for alice, and the directory user the peer plays.
const QString kSipUser = QStringLiteral("alice_sip");
const QString kRealm = QStringLiteral("127.0.0.1");
// The peer's SIP user and also the extension the test looks for in the directory list.
const QString kPeerNumber = QStringLiteral("1002");

// The settings and contacts tabs over the whole core: the fake Kazoo server on 127.0.0.1:443,
// Kamailio on 127.0.0.1:7000, a second user agent, and NetworkManager played by python3-dbusmock.
class TabsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The network monitor reads the system bus once: the mock comes first.
        ASSERT_TRUE(networkManager_.start());
        ASSERT_TRUE(networkManager_.addPrimaryWiFi("wlp2s0", "Office WiFi"));
        ASSERT_TRUE(server_.start(443));
        ASSERT_TRUE(kamailio_.start()) << kamailio_.logText().toStdString();
        // Caches are cleared and the base URL is set before CoreAssembly is built, so the core
        // starts from the fake server and not from anything an earlier test left.
        NetworkGlobalVariables::resetCaches();
        MRXNetworkGlobalConstants::baseURL(server_.officeHost());
        UserDefaults::setValue(AccountsServiceSettings::baseURLKey(), server_.accountsBaseURL());
        core_ = std::make_unique<CoreAssembly>();
        core_->rootScreen().take(&banners_);
        // Adds the fake server's CA certificates to the REST client, so its HTTPS connections to
        // the fake server can complete.
        core_->networkWrapper().restClient().addCaCertificates(server_.caCertificates());

        // The tabs as the program makes them: their calls go through the call window's start.
        callWindow_ = std::make_unique<CallWindowParts>(*core_, core_->appState(),
                                                        [this] { return core_->networkMonitor().isReachable(); });
        singleSignOn_ = std::make_unique<BrowserSingleSignOn>(core_->networkWrapper().restClient());
        screens_ = std::make_unique<ProgramScreens>(*core_, *callWindow_, *singleSignOn_);
        TabEnvironment environment = screens_->tabEnvironment();
        // Zero animation and expansion delays let clicks and row reads take effect at once, with
        // no waiting on UI timing.
        environment.rowAnimation = std::chrono::milliseconds(0);
        environment.expansionDelay = std::chrono::milliseconds(0);
        settings_ = std::make_unique<SettingsViewController>(environment, core_->loginManager(),
                                                             screens_->screenEnvironment().isNetworkReachable);
        contactsTab_ = std::make_unique<ContactsViewController>(environment);
        showAtTabSize(*settings_);
    }

    // Teardown runs in reverse dependency order: tabs before the screens they came from, screens
    // and call window before the core they refer to, and the caches reset last.
    void TearDown() override
    {
        contactsTab_.reset();
        settings_.reset();
        screens_.reset();
        callWindow_.reset();
        singleSignOn_.reset();
        core_.reset();
        NetworkGlobalVariables::resetCaches();
    }

    // Clicks without waiting, so tests can act while the sign-in is still in flight.
    void pressSignIn()
    {
        settings_->emailField()->setText("alice@example.test");
        settings_->passwordField()->setText("pw");
        settings_->accountField()->setText("acme:" + server_.officeHost());
        QTest::mouseClick(settings_->loginButton(), Qt::LeftButton);
    }

    // Waits up to 20 s for a full sign-in that includes the real SIP registration, attaching the
    // Kamailio log on timeout, then checks that Kamailio holds a binding for the provisioned user.
    void signInFromTheTab()
    {
        pressSignIn();
        ASSERT_TRUE(QTest::qWaitFor([&] { return core_->loginManager().signInState() == SignInStateSignedIn; }, 20000))
            << kamailio_.logText().toStdString();
        EXPECT_FALSE(kamailio_.bindings(kSipUser).isEmpty());
        EXPECT_EQ(settings_->loginButton()->text(), StringTable::text("Sign Out"));
    }

    QString banner(const QString &key, int type) const
    {
        return QStringLiteral("%1 (%2)").arg(StringTable::text(key)).arg(type);
    }

    NetworkManagerMock networkManager_;
    TempDataFolder data_;
    FakeKazooServer server_;
    // Registrar accounts for the user the core registers as and for the peer, both in kRealm.
    KamailioServer kamailio_{{{kSipUser, QStringLiteral("s3cret")}, {kPeerNumber, QStringLiteral("peerpw")}}, kRealm};
    BannerRecorder banners_;
    std::unique_ptr<CoreAssembly> core_;
    std::unique_ptr<BrowserSingleSignOn> singleSignOn_;
    std::unique_ptr<CallWindowParts> callWindow_;
    std::unique_ptr<ProgramScreens> screens_;
    std::unique_ptr<SettingsViewController> settings_;
    std::unique_ptr<ContactsViewController> contactsTab_;
};

// Steps: sign in, register the peer on local port 5070, find its row in the server directory,
// press Return to call it, wait for the streams to run, hang up from the peer, then sign out and
// expect the binding to be gone.
TEST_F(TabsEndToEndTest, SignInFromTheTabCallADirectoryContactAndSignOut)
{
    signInFromTheTab();
    screenshot(*settings_, QStringLiteral("settings_signed_in_registered"));

    auto recorder = std::make_shared<PeerCallRecorder>();
    recorder->answerIncoming = true;
    LoopbackSipCore peer(kPeerNumber, 5070, KamailioServer::kPort);
    peer.core()->addListener(recorder);
    peer.registerAs(kPeerNumber, QStringLiteral("peerpw"), kRealm);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.isRegistered(); }, 10000)) << kamailio_.logText().toStdString();

    showAtTabSize(*contactsTab_);
    QTest::mouseClick(contactsTab_->filterButton(MRXContactsManager::ServerContacts), Qt::LeftButton);
    // -1 means not found; if the extension appears more than once, the last matching row wins.
    int bob = -1;
    for (int row = 0; row < contactsTab_->rows()->rowCount(); ++row)
        if (contactsTab_->rows()->contact(row)->extension == kPeerNumber)
            bob = row;
    ASSERT_GE(bob, 0) << "the provisioned directory is listed";
    contactsTab_->listView()->setFocus();
    contactsTab_->listView()->setCurrentIndex(contactsTab_->rows()->index(bob));
    // Return on the current row starts the call through the call window's start, as the program's
    // tabs do.
    QTest::keyClick(contactsTab_->listView(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->hasState(linphone::Call::State::StreamsRunning); }, 15000))
        << kamailio_.logText().toStdString();
    // The peer ends the call and the test waits for Released before signing out, so the sign-out
    // never overlaps a live call.
    recorder->lastCall->terminate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->hasState(linphone::Call::State::Released); }, 10000));

    QTest::mouseClick(settings_->loginButton(), Qt::LeftButton);
    EXPECT_TRUE(banners_.banners.contains(banner("Logging Out ...", 1)));
    // Both the Idle state and the Sign In text must hold together within 15 s.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return core_->loginManager().signInState() == SignInStateIdle
                && settings_->loginButton()->text() == StringTable::text("Sign In");
        },
        15000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return kamailio_.bindings(kSipUser).isEmpty(); }, 10000));
    EXPECT_TRUE(settings_->emailField()->isEnabled());
}

TEST_F(TabsEndToEndTest, CancelWhileSigningInAborts)
{
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"hold", "auth"}});
    pressSignIn();
    // Waits until the held auth request has reached the server, so Cancel lands while it is still
    // pending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server_.requestsTo("/v1/user_auth").isEmpty(); }, 10000));
    EXPECT_EQ(settings_->loginButton()->text(), StringTable::text("Cancel"));
    QTest::mouseClick(settings_->loginButton(), Qt::LeftButton);
    EXPECT_TRUE(banners_.banners.contains(banner("Abort Successful", 0)));
    EXPECT_EQ(settings_->loginButton()->text(), StringTable::text("Sign In"));
    EXPECT_EQ(core_->appState().appLogoutType(), 5u);
    server_.release("auth");
    // After the held request is released, 200 ms gives any late completion time to register before
    // the test checks that Kamailio has no binding.
    QTest::qWait(200);
    EXPECT_TRUE(kamailio_.bindings(kSipUser).isEmpty()) << "nothing registers after an abort";
}

TEST_F(TabsEndToEndTest, NetworkLossShowsTheBanner)
{
    signInFromTheTab();
    // Switches the mocked NetworkManager to disconnected over D-Bus; the banner arrives
    // asynchronously through the network monitor, so the test waits for it.
    ASSERT_TRUE(networkManager_.setGlobalConnectionState(NetworkManagerMock::kDisconnected));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return banners_.banners.contains(banner("Please check your internet connection", 1)); }, 5000));
    EXPECT_FALSE(settings_->loginButton()->isEnabled());
    EXPECT_EQ(core_->appState().appLogoutType(), 2u);
    screenshot(*settings_, QStringLiteral("settings_network_lost"));
}

} // namespace
