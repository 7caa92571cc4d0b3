#include "base/StringTable.h"
#include "support/peers/SippScenario.h"
#include "support/program/ProgramWorld.h"
#include "support/program/ProvisionedUser.h"

#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <optional>

namespace {

using namespace ProvisionedUser;

// One second of back-off lasts this long here: the waits are 1, 2 and 3 s.
const QString kBackOffSecondMs = QStringLiteral("100");

// Sign-ins of the real program under Xvfb that must come through what a back-end or a registrar
// may answer after an outage or a crash: the fake Kazoo server on 127.0.0.1:443, Kamailio or sipp
// as the registrar, each case in a network namespace of its own. The user signs in once through the
// login form with "stay signed in", so every later start signs in by itself.
class SignInRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world_.start()) << world_.failure(); }

    void TearDown() override
    {
        if (HasFailure() && program_)
            std::cerr << program_->standardError().right(6000).toStdString();
    }

    // A start of the program on the test's data folder, its window looked at through the
    // accessibility bus.
    void start() { ASSERT_TRUE(world_.startProgram(ProgramWorld::Stage::Window, launchOf(true))) << world_.failure(); }

    // The process alone; only a start whose window is looked at joins the accessibility bus.
    void launch(bool accessible = true)
    {
        ASSERT_TRUE(world_.startProgram(ProgramWorld::Stage::Running, launchOf(accessible))) << world_.failure();
    }

    static ProgramWorld::Launch launchOf(bool accessible)
    {
        return {.arguments = {"--back-off-second-ms", kBackOffSecondMs}, .accessible = accessible};
    }

    // The login form filled and sent through the accessibility bus, "stay signed in" ticked.
    void signInStayingSignedIn()
    {
        const auto link = tree_->waitFor(StringTable::text(QStringLiteral("explicit_configuration")));
        ASSERT_TRUE(link);
        if (!tree_->press(*link)) {
            // No action on the link: reached as a keyboard user does, once the window has the focus.
            ASSERT_TRUE(QTest::qWaitFor([&] {
                const auto window = tree_->window();
                return window && window->isActive();
            }));
            ASSERT_TRUE(program_->keys({"Tab", "space"}));
        }
        const QList<std::pair<QString, QString>> fields{
            {"email_label", kEmail}, {"password_label", kPassword}, {"account_label", kAccountText}};
        for (const auto &[label, value] : fields) {
            const auto field = tree_->waitFor(StringTable::text(label));
            ASSERT_TRUE(field && tree_->setText(*field, value)) << label.toStdString();
        }
        for (const QString &key : {QStringLiteral("stay_signed_in"), QStringLiteral("login")}) {
            const auto control = tree_->waitForButton(StringTable::text(key));
            ASSERT_TRUE(control && tree_->press(*control)) << key.toStdString();
        }
    }

    // Kamailio as the registrar, and a first start signed in through the login form.
    void signInWithKamailio()
    {
        ASSERT_TRUE(world_.startKamailio()) << world_.failure();
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(signInStayingSignedIn());
        ASSERT_NO_FATAL_FAILURE(expectSignedInWindow());
    }

    // The header names the user once signed in.
    void expectSignedInWindow() { EXPECT_TRUE(tree_->waitFor(kDisplayName, {}, 20000)); }

    void quit()
    {
        ASSERT_TRUE(program_->keys({"ctrl+q"}));
        ASSERT_TRUE(program_->waitForExit());
    }

    void killHard()
    {
        ASSERT_EQ(::kill(pid_t(program_->processId()), SIGKILL), 0);
        ASSERT_TRUE(program_->waitForExit());
    }

    // Kamailio only for the cases that sign in through it: one plays the registrar with sipp.
    ProgramWorld world_{{.kamailioOnDemand = true}};
    SystemBusMock &systemBus_ = world_.systemBus;
    FakeKazooServer &server_ = world_.server;
    KamailioServer &kamailio_ = world_.kamailio;
    // A new one at each start.
    std::optional<ProgramProcess> &program_ = world_.program;
    std::optional<AccessibleTree> &tree_ = world_.tree;
};

} // namespace

TEST_F(SignInRecoveryTest, BrokenAnswersAreRetriedUntilTheBackEndAnswersAgain)
{
    ASSERT_NO_FATAL_FAILURE(signInWithKamailio());
    ASSERT_NO_FATAL_FAILURE(quit());

    // The next start meets a cut answer, then a redirect, then a web page; each failure is told
    // and backed off, and the back-end comes right again during the third wait.
    const QString auth = QStringLiteral("PUT /v1/user_auth");
    const int authsBefore = server_.requestsTo("/v1/user_auth").size();
    server_.setSwitch(auth, QJsonObject{{"fault", "cut"}});
    ASSERT_NO_FATAL_FAILURE(start());
    const QList<QJsonObject> next{QJsonObject{{"fault", "redirect"}}, QJsonObject{{"fault", "html"}}, QJsonObject()};
    for (int step = 0; step < next.size(); ++step) {
        const QString wait = QStringLiteral("Retrying duration:%1").arg(10 * (step + 1));
        ASSERT_TRUE(program_->waitForLogLine(wait)) << wait.toStdString();
        if (next.at(step).isEmpty())
            server_.clearSwitches();
        else
            server_.setSwitch(auth, next.at(step));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kamailio_.bindings(kSipUser).isEmpty(); }, 20000));
    ASSERT_NO_FATAL_FAILURE(expectSignedInWindow());
    EXPECT_EQ(server_.requestsTo("/v1/user_auth").size() - authsBefore, 4) << "signed in at the first try after";
    EXPECT_FALSE(program_->standardError().contains("Retrying duration:40"));
}

TEST_F(SignInRecoveryTest, BrokenAnswerWhileReconnectingAfterAnOutageIsRetried)
{
    ASSERT_NO_FATAL_FAILURE(signInWithKamailio());

    // The back-end is still half down when the network comes back.
    ASSERT_TRUE(systemBus_.setNetworkState(SystemBusMock::kNetworkDisconnected));
    ASSERT_TRUE(QTest::qWaitFor([&] { return kamailio_.bindings(kSipUser).isEmpty(); }, 20000));
    server_.setSwitch(QStringLiteral("PUT /v1/user_auth"), QJsonObject{{"fault", "cut"}});
    const int authsBefore = server_.requestsTo("/v1/user_auth").size();
    ASSERT_TRUE(systemBus_.setNetworkState(SystemBusMock::kNetworkConnectedGlobal));
    ASSERT_TRUE(program_->waitForLogLine(QStringLiteral("Retrying duration:10")));
    server_.clearSwitches();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !kamailio_.bindings(kSipUser).isEmpty(); }, 20000));
    ASSERT_NO_FATAL_FAILURE(expectSignedInWindow());
    EXPECT_EQ(server_.requestsTo("/v1/user_auth").size() - authsBefore, 2);
}

// What a gateway or a proxy answers while the back-end is busy or down is no refusal: a
// reconnection meets a 429 with Retry-After (honoured), a 429 without and a proxy's 404 page,
// backs off each time and signs in once the back-end answers again, the password kept throughout.
TEST_F(SignInRecoveryTest, GatewayAnswersDuringAReconnectionAreRetried)
{
    ASSERT_NO_FATAL_FAILURE(signInWithKamailio());
    ASSERT_TRUE(systemBus_.setNetworkState(SystemBusMock::kNetworkDisconnected));
    ASSERT_TRUE(QTest::qWaitFor([&] { return kamailio_.bindings(kSipUser).isEmpty(); }, 20000));

    const QString auth = QStringLiteral("PUT /v1/user_auth");
    server_.setSwitch(auth, QJsonObject{{"status", 429}, {"raw", ""}, {"headers", QJsonObject{{"Retry-After", "15"}}}});
    const int authsBefore = server_.requestsTo("/v1/user_auth").size();
    ASSERT_TRUE(systemBus_.setNetworkState(SystemBusMock::kNetworkConnectedGlobal));
    // Each wait's line is written before its timer runs: the next answer is set in time.
    const QList<std::pair<QString, QJsonObject>> steps{
        {QStringLiteral("Retrying duration:15"), QJsonObject{{"status", 429}, {"raw", "Too many requests"}}},
        {QStringLiteral("Retrying duration:25"), QJsonObject{{"fault", "html"}, {"status", 404}}},
        {QStringLiteral("Retrying duration:35"), QJsonObject()},
    };
    for (const auto &[wait, next] : steps) {
        ASSERT_TRUE(program_->waitForLogLine(wait)) << wait.toStdString();
        if (next.isEmpty())
            server_.clearSwitches();
        else
            server_.setSwitch(auth, next);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kamailio_.bindings(kSipUser).isEmpty(); }, 20000));
    ASSERT_NO_FATAL_FAILURE(expectSignedInWindow());
    EXPECT_EQ(server_.requestsTo("/v1/user_auth").size() - authsBefore, 4) << "signed in at the first try after";
    EXPECT_FALSE(program_->standardError().contains("Retrying duration:45"));
}

// A gateway answering 200 {} to the sign-in is no answer either: a stay-signed-in start backs off
// through it (five attempts over the back-off's first 15 s) and signs in at the first step after it
// clears.
TEST_F(SignInRecoveryTest, EmptyAnswerToTheSignInIsRetriedUntilItClears)
{
    ASSERT_NO_FATAL_FAILURE(signInWithKamailio());
    ASSERT_NO_FATAL_FAILURE(quit());

    server_.setSwitch(QStringLiteral("PUT /v1/user_auth"), QJsonObject{{"status", 200}, {"body", QJsonObject()}});
    const int authsBefore = server_.requestsTo("/v1/user_auth").size();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(program_->waitForLogLine(QStringLiteral("Retrying duration:50")));
    server_.clearSwitches();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !kamailio_.bindings(kSipUser).isEmpty(); }, 20000));
    ASSERT_NO_FATAL_FAILURE(expectSignedInWindow());
    EXPECT_EQ(server_.requestsTo("/v1/user_auth").size() - authsBefore, 6) << "signed in at the next step";
    EXPECT_FALSE(program_->standardError().contains("Retrying duration:60"));
}

TEST_F(SignInRecoveryTest, KilledStartsLeaveOneBindingOfThisInstallation)
{
    ASSERT_NO_FATAL_FAILURE(signInWithKamailio());

    // Twenty ends without a goodbye. Each start registers from a new TCP port, so its contact is a
    // new one: only the instance id tells the registrar that it replaces the binding before.
    constexpr int kStarts = 20;
    for (int i = 1; i <= kStarts; ++i) {
        SCOPED_TRACE(i);
        const QStringList before = kamailio_.bindings(kSipUser);
        // Killed once signed in all through, not in the middle of its sign-in.
        ASSERT_TRUE(program_->waitForLogLine(QStringLiteral("Set status as ") + kDisplayName));
        ASSERT_NO_FATAL_FAILURE(killHard());
        const bool last = i == kStarts;
        ASSERT_NO_FATAL_FAILURE(launch(last));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QStringList contacts = kamailio_.bindings(kSipUser);
                return std::any_of(contacts.begin(), contacts.end(),
                                   [&](const QString &contact) { return !before.contains(contact); });
            },
            20000))
            << kamailio_.bindings(kSipUser).join('\n').toStdString();
        EXPECT_EQ(kamailio_.bindings(kSipUser).size(), 1) << kamailio_.bindings(kSipUser).join('\n').toStdString();
    }
    ASSERT_TRUE(program_->waitForWindow());
    tree_.emplace(program_->processId());
    ASSERT_TRUE(tree_->attach());
    ASSERT_NO_FATAL_FAILURE(expectSignedInWindow());
}

TEST_F(SignInRecoveryTest, RegistrarAnswerListingAHundredContactsIsAccepted)
{
    // Ours and 99 others, each as a registrar lists a binding with its instance id and GRUUs.
    QStringList others;
    for (int i = 0; i < 99; ++i) {
        const QString instance = QUuid::createUuid().toString(QUuid::WithoutBraces);
        others << QStringLiteral("Contact: <sip:%1@127.0.0.1:%2;transport=tcp>;expires=3600;"
                                 "+sip.instance=\"<urn:uuid:%3>\";reg-id=1;"
                                 "pub-gruu=\"sip:%1@%4;gr=urn:uuid:%3\";temp-gruu=\"sip:tgruu.%5@%4;gr\"")
                      .arg(kSipUser)
                      .arg(40000 + i)
                      .arg(instance, kRealm, QUuid::createUuid().toString(QUuid::Id128));
    }
    SippScenario registrar(
        QStringLiteral("registrar_many_contacts.xml"), KamailioServer::kPort,
        {{QStringLiteral("expires"), QStringLiteral("3600")}, {QStringLiteral("other_contacts"), others.join('\n')}});
    ASSERT_TRUE(registrar.start());
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(signInStayingSignedIn());

    ASSERT_TRUE(registrar.waitForMessages(QStringLiteral("SIP/2.0 200"), 1, std::chrono::seconds(20)));
    const QString answer = registrar.messagesStartingWith(QStringLiteral("SIP/2.0 200")).first();
    EXPECT_EQ(answer.count(QStringLiteral("\nContact:")), 100);
    EXPECT_GE(answer.size(), 28 * 1024) << "about 30 KB";
    EXPECT_TRUE(program_->waitForLogLine(QStringLiteral("sipDidSuccessfulyRegister")));
    ASSERT_NO_FATAL_FAILURE(expectSignedInWindow());
    EXPECT_EQ(registrar.messagesStartingWith(QStringLiteral("REGISTER")).size(), 1) << "no REGISTER sent again";
}
