/*
 * Tests the sign-in state machine of MRXSettingsManager against a fake Kazoo server and a fake SIP
 * side, both built by SignInRig. The fixture records every connectionStateChanged signal in a spy.
 * It also counts each entry into WAIT-FOR-RETRY that happens while the reconnect timer is stopped,
 * and TearDown fails the test if that count is not zero. The delegate records each callback as a
 * short string, so a test can compare whole call lists. A test sets per-path faults on the server,
 * starts an e-mail or token sign-in, and drives the SIP listener callbacks by hand. It then checks
 * the delegate's calls, the connection state and the back-off values.
 */
#include "SignInFakes.h"
#include "support/signin/KazooServerTest.h"
#include "support/signin/SignInRig.h"

#include "base/StringTable.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "services/MRXLoginUser.h"
#include "signin/MRXPJSIPErrorHandler.h"
#include "signin/MRXRootScreen.h"
#include "signin/MRXSIPUser.h"
#include "signin/MRXSettingsManager.h"
#include "signin/MRXSettingsManagerDelegate.h"
#include "signin/ReconnectionPolicy.h"

#include <QSignalSpy>
#include <QtTest/QTest>

namespace {

// Each callback appends one string to calls: failures become "failed <code> <title>:
// <description>" and aborts become "abort <title>". The tests compare against these exact texts.
class RecordingSettingsDelegate : public MRXSettingsManagerDelegate {
public:
    bool didLoginSuccessfullyForUser() override { return record("login"); }
    bool didFailToLogin(const Error &error, const QString &title, const QString &description) override
    {
        return record(QStringLiteral("failed %1 %2: %3").arg(error.code).arg(title, description));
    }
    bool didLogoutSuccessfully() override { return record("logout"); }
    bool didAbortConnection(const Error &, const QString &title, const QString &) override
    {
        return record("abort " + title);
    }
    // The hook runs inside the retry callback, so it can read the retry's reconnectDuration and
    // switch the server's behaviour for the attempts that follow.
    bool didInitiateRetry() override
    {
        if (onRetry)
            onRetry();
        return record("retry");
    }

    bool record(const QString &call)
    {
        calls << call;
        return true;
    }
    QStringList calls;
    // Optional: when it is empty, didInitiateRetry only records.
    std::function<void()> onRetry;
};

using ReconnectionPolicy::SignInModeEmail;
using ReconnectionPolicy::SignInModeToken;

// Builds the text didFailToLogin records when the title is the login_error text. For example,
// failure(401, "invalid_username_or_password") gives "failed 401 <login_error text>: <text of that
// key>".
QString failure(qint64 code, const QString &key)
{
    return QStringLiteral("failed %1 %2: %3").arg(code).arg(StringTable::text("login_error"), StringTable::text(key));
}

class SettingsManagerTest : public KazooServerTest {
protected:
    void SetUp() override
    {
        KazooServerTest::SetUp();
        rig_.assemble({.withLoginManager = false});
        // Created after assemble, so the recorded states begin with the first sign-in's IDLE.
        // stateNames reads them in order.
        states_ = std::make_unique<QSignalSpy>(rig_.connection.get(), &MRXSettingsManager::connectionStateChanged);
        // The manager is the context object, so Qt drops this lambda when the manager is
        // destroyed. WorkQueuedByAManagerThatIsGoneNeverRuns relies on that.
        QObject::connect(rig_.connection.get(), &MRXSettingsManager::connectionStateChanged, rig_.connection.get(),
                         [this](MRXConnectionState state) {
                             // The state is checked at the moment it is entered: the manager must
                             // have started the reconnect timer before it emits WAIT-FOR-RETRY.
                             if (state == ConnectionStateWaitForRetry && !rig_.connection->isReconnectTimerRunning())
                                 ++waitsWithoutTimer_;
                         });
    }

    void TearDown() override
    {
        // Any such wait during the test fails it here, after the test body has run.
        EXPECT_EQ(waitsWithoutTimer_, 0) << "WAIT-FOR-RETRY without its timer";
        KazooServerTest::TearDown();
    }

    void signIn()
    {
        // delegate_ receives every outcome of this attempt. server_.officeHost() points the
        // sign-in at the fake server.
        rig_.connection->loginWithEmail("alice@example.test", "pw", "acme", server_.officeHost(), &delegate_);
    }

    bool waitForState(MRXConnectionState state, int timeoutMs = 10000)
    {
        // Returns false on timeout instead of failing, so callers wrap it in ASSERT_TRUE.
        return QTest::qWaitFor([&] { return rig_.connection->currentConnectionState() == state; }, timeoutMs);
    }

    // Signs in against the fake server and lets the fake SIP side succeed.
    void signInAndRegister()
    {
        signIn();
        ASSERT_TRUE(waitForState(ConnectionStateSipLoginInProgress));
        // The fake SIP side has a listener only once the manager has asked it to register, so the
        // wait avoids calling through a null listener.
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000));
        rig_.sip.listener->sipDidSuccessfulyRegister();
        ASSERT_TRUE(waitForState(ConnectionStateSipLoggedIn));
    }

    // Results reach the manager by queued calls: deliver what is queued.
    static void deliverQueuedResults()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QStringList stateNames() const
    {
        QStringList names;
        // The first argument of each recorded signal is the new state.
        for (const auto &args : *states_)
            names << stringForConnectionState(args.at(0).value<MRXConnectionState>());
        return names;
    }

    // Waits until the attempt's failure was reported and the retry decided.
    bool waitForFailure()
    {
        // Returns as soon as any call is recorded, so callers must clear delegate_.calls first.
        // Otherwise it returns at once on an earlier case's calls.
        return QTest::qWaitFor([&] { return !delegate_.calls.isEmpty(); }, 10000);
    }

    int waitsWithoutTimer_ = 0;
    RecordingSettingsDelegate delegate_;
    RecordingRootScreen screen_;
    // rig_ is declared after screen_ because it binds it in its initializer, and members are built
    // in declaration order. wrapper_ belongs to the base fixture.
    SignInRig rig_{screen_, wrapper_};
    // Held by pointer so a test can destroy the spy before the manager.
    std::unique_ptr<QSignalSpy> states_;
};

} // namespace

TEST_F(SettingsManagerTest, SignInProvisionsThenRegistersAndReportsSuccess)
{
    signInAndRegister();

    // A successful sign-in passes through IDLE once, then queries HTTP before the SIP steps.
    EXPECT_EQ(stateNames(),
              QStringList({"IDLE", "INITIATE-LOGIN", "QUERY-HTTP", "SIP-LOGIN-INPROGRESS", "SIP-LOGGEDIN"}));
    // The registration uses the SIP user name and password from the fake server's device record.
    EXPECT_EQ(rig_.sip.registrations, QStringList({"alice_sip/s3cret@127.0.0.1 via " + server_.officeHost()}));
    EXPECT_EQ(delegate_.calls, QStringList({"login"}));
    EXPECT_EQ(screen_.calls.value(0), "toast " + StringTable::text("connecting") + " 1 1 0");
    EXPECT_TRUE(screen_.calls.contains("remove toast"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen_.calls.contains("voicemail 1"); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig_.contacts->getServerContacts().isEmpty(); }, 5000));
    // Success leaves no back-off pending.
    EXPECT_EQ(rig_.connection->reconnectDuration(), 0);
}

TEST_F(SettingsManagerTest, ProvisioningFailuresAreShownAndRetriedOnlyWhenWorthIt)
{
    // path keys a server switch as "METHOD /path", and behaviour tells the fake server how to
    // answer it. code and key form the expected failure text. retried expects WAIT-FOR-RETRY with
    // a running timer and a "retry" call; otherwise the manager must be back in IDLE.
    struct Case {
        const char *name;
        unsigned mode;
        QString path;
        QJsonObject behaviour;
        int code;
        QString key;
        bool retried;
    };
    const QString auth = "PUT /v1/user_auth";
    const QString tokenInfo = "GET /v1/auth/tokeninfo";
    const QJsonObject cut{{"fault", "cut"}};
    const QJsonObject redirect{{"fault", "redirect"}};
    const QJsonObject html{{"fault", "html"}};
    const auto withEnvelope = [](int status) {
        return QJsonObject{{"status", status}, {"answer", "error_text_message.json"}};
    };
    // Status alone does not decide: "500 e-mail" is retried while "500 token" is not and reports
    // no_account. The 2xx answers that lack data report code 5001.
    const Case cases[] = {
        {"401", SignInModeEmail, auth, {{"status", 401}}, 401, "invalid_username_or_password", false},
        {"400 envelope", SignInModeEmail, auth, withEnvelope(400), 400, "login_failed", false},
        {"404 envelope", SignInModeEmail, auth, withEnvelope(404), 404, "server_not_reachable", false},
        {"500 e-mail", SignInModeEmail, auth, {{"status", 500}}, 500, "login_failed", true},
        {"500 token", SignInModeToken, tokenInfo, {{"status", 500}}, 500, "no_account", false},
        {"503", SignInModeEmail, auth, {{"status", 503}}, 503, "sip_error_503", true},
        // No usable answer: like a lost connection, whatever step of the chain it comes from.
        {"sign-in cut after the headers", SignInModeEmail, auth, cut, 200, "login_failed", true},
        {"sign-in redirected", SignInModeEmail, auth, redirect, 302, "login_failed", true},
        {"sign-in answered with a web page", SignInModeEmail, auth, html, 200, "login_failed", true},
        {"token check cut", SignInModeToken, tokenInfo, cut, 200, "login_failed", true},
        {"token check redirected", SignInModeToken, tokenInfo, redirect, 302, "login_failed", true},
        {"user record redirected", SignInModeEmail, "GET /v1/accounts/acc1/users/usr1", redirect, 302, "login_failed",
         true},
        {"realm redirected", SignInModeEmail, "GET /v1/accounts/acc1", redirect, 302, "login_failed", true},
        {"device list a web page", SignInModeEmail, "GET /v1/accounts/acc1/devices", html, 200, "login_failed", true},
        {"SIP credentials cut", SignInModeEmail, "GET /v1/accounts/acc1/devices/dev1", cut, 200, "login_failed", true},
        {"SIP credentials redirected", SignInModeEmail, "GET /v1/accounts/acc1/devices/dev1", redirect, 302,
         "login_failed", true},
        // A gateway or proxy in between: no answer of the back-end's, so nothing is refused.
        {"429 of a gateway",
         SignInModeEmail,
         auth,
         {{"status", 429}, {"raw", "Too many requests"}},
         429,
         "login_failed",
         true},
        {"429 enveloped", SignInModeToken, tokenInfo, {{"status", 429}}, 429, "login_failed", true},
        {"404 web page of a proxy",
         SignInModeEmail,
         auth,
         {{"fault", "html"}, {"status", 404}},
         404,
         "server_not_reachable",
         true},
        {"401 web page of a proxy",
         SignInModeToken,
         tokenInfo,
         {{"fault", "html"}, {"status", 401}},
         401,
         "login_failed",
         true},
        {"403 without the envelope",
         SignInModeEmail,
         auth,
         {{"status", 403}, {"raw", "{}"}},
         403,
         "login_failed",
         true},
        {"405 envelope", SignInModeEmail, auth, withEnvelope(405), 405, "login_failed", true},
        // A 2xx answer that lacks what the step needs is no usable answer either.
        {"sign-in answered {}",
         SignInModeEmail,
         auth,
         {{"status", 200}, {"body", QJsonObject()}},
         5001,
         "no_account",
         true},
        {"sign-in answer without an owner",
         SignInModeEmail,
         auth,
         {{"body", QJsonObject{{"auth_token", "t"}, {"data", QJsonObject{{"account_id", "acc1"}}}}}},
         5001,
         "no_account",
         true},
        {"token check answered {}", SignInModeToken, tokenInfo, {{"body", QJsonObject()}}, 5001, "no_account", true},
        {"SIP credentials answered {}",
         SignInModeEmail,
         "GET /v1/accounts/acc1/devices/dev1",
         {{"body", QJsonObject()}},
         5001,
         "no_account",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a cleared server and from IDLE. abortConnection stops the previous
        // case's retry timer, and setNetworkStatus(true) brings the manager back from ABORT to
        // IDLE.
        server_.clearSwitches();
        server_.setSwitch(c.path, c.behaviour);
        rig_.connection->abortConnection();
        rig_.connection->setNetworkStatus(true);
        // Cleared so waitForFailure waits for this case's report.
        delegate_.calls.clear();
        if (c.mode == SignInModeEmail)
            signIn();
        else
            rig_.connection->signInWithAuthToken("SSOJWT", server_.officeHost(), &delegate_);
        ASSERT_TRUE(waitForFailure());
        EXPECT_EQ(delegate_.calls.value(0), failure(c.code, c.key));
        EXPECT_EQ(rig_.connection->currentConnectionState(),
                  c.retried ? ConnectionStateWaitForRetry : ConnectionStateIdle);
        EXPECT_EQ(rig_.connection->isReconnectTimerRunning(), c.retried);
        EXPECT_EQ(delegate_.calls.contains("retry"), c.retried);
    }
    // Stops the last case's retry timer before TearDown.
    rig_.connection->abortConnection();
}

// A 429 waits at least as long as the back-end's Retry-After asks, but never longer than the
// back-off's longest step.
TEST_F(SettingsManagerTest, TooManyRequestsWaitsAsTheBackEndAsksUpToTheLongestStep)
{
    struct Case {
        const char *name;
        QJsonObject headers;
        // wait is in back-off seconds; in this rig the timer interval is the same number in
        // milliseconds.
        int wait;
    };
    // Without Retry-After the first back-off step of 10 is used. 45 is honoured, and 3600 is cut
    // to the longest step, 60.
    const Case cases[] = {
        {"no Retry-After", {}, 10},
        {"Retry-After 45 s", {{"Retry-After", "45"}}, 45},
        {"Retry-After an hour", {{"Retry-After", "3600"}}, 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server_.setSwitch("PUT /v1/user_auth", {{"status", 429}, {"raw", ""}, {"headers", c.headers}});
        rig_.connection->abortConnection();
        rig_.connection->setNetworkStatus(true);
        delegate_.calls.clear();
        signIn();
        ASSERT_TRUE(waitForState(ConnectionStateWaitForRetry));
        EXPECT_EQ(rig_.connection->reconnectDuration(), c.wait);
        EXPECT_EQ(rig_.connection->reconnectTimerInterval(), c.wait * std::chrono::milliseconds(1));
    }
    rig_.connection->abortConnection();
}

// Cancel always answers, also once a sleep has interrupted the attempt or its retry wait.
TEST_F(SettingsManagerTest, AbortWhileAsleepAnswersAndDropsTheAttempt)
{
    struct Case {
        const char *name;
        QJsonObject behaviour;
        // The state the attempt must have reached before the sleep is signalled.
        MRXConnectionState asleepFrom;
    };
    // "hold" keeps the fake server's auth answer back until release("auth"). A 503 sends the
    // attempt into the retry wait.
    const Case cases[] = {
        {"waiting for the answer", {{"hold", "auth"}}, ConnectionStateQueryHttp},
        {"waiting to retry", {{"status", 503}}, ConnectionStateWaitForRetry},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server_.setSwitch("PUT /v1/user_auth", c.behaviour);
        rig_.connection->abortConnection();
        rig_.connection->setNetworkStatus(true);
        // Counted first so the wait below sees this case's request and not an earlier case's.
        const qsizetype before = server_.requestsTo("/v1/user_auth").size();
        signIn();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestsTo("/v1/user_auth").size() > before; }, 10000));
        ASSERT_TRUE(waitForState(c.asleepFrom));
        rig_.connection->handleAfterSystemSleep();
        ASSERT_EQ(rig_.connection->currentConnectionState(), ConnectionStateSystemSleep);
        delegate_.calls.clear();
        rig_.connection->abortConnection();
        EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateAbort);
        EXPECT_EQ(delegate_.calls, QStringList({"abort Connection aborted"}));

        // After the wake, no further sign-in request may reach the server.
        const qsizetype asleep = server_.requestsTo("/v1/user_auth").size();
        server_.clearSwitches();
        // In the held case this lets the answer arrive after the abort, so the check covers a late
        // result as well.
        server_.release("auth");
        rig_.connection->handleAfterSystemWakeUp();
        // Flushes queued results so any late delivery could change the state before the checks
        // below.
        deliverQueuedResults();
        EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateAbort) << "the wake brings nothing back";
        EXPECT_EQ(server_.requestsTo("/v1/user_auth").size(), asleep);
        EXPECT_TRUE(rig_.sip.registrations.isEmpty());
    }
}

// The wake's re-sign-in is an attempt the sign-in side hears of, like a retry.
TEST_F(SettingsManagerTest, WakeReSignInIsToldLikeARetry)
{
    signInAndRegister();
    rig_.connection->handleAfterSystemSleep();
    // The sleep unregisters the signed-in account, and the fake SIP side must confirm it before
    // the wake.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.unregistrations == 1; }, 10000));
    rig_.sip.listener->sipDidSuccessfulyUnRegister();
    deliverQueuedResults();
    // Cleared so only what the wake reports is compared.
    delegate_.calls.clear();
    rig_.connection->handleAfterSystemWakeUp();
    EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateQueryHttp);
    EXPECT_EQ(delegate_.calls, QStringList({"retry"}));
    rig_.connection->abortConnection();
}

TEST_F(SettingsManagerTest, AnswerWithoutUseRetriedUntilTheBackEndAnswersAgain)
{
    // Each retry meets the next fault; the fourth attempt is answered and signs in.
    const QList<QJsonObject> faults{QJsonObject{{"fault", "redirect"}}, QJsonObject{{"fault", "html"}}};
    QList<int> waits;
    // The hook records each retry's wait and sets the fault the next attempt meets. The first
    // retry sets the redirect, the second the web page, and the third clears the switches so the
    // fourth attempt succeeds.
    delegate_.onRetry = [&] {
        waits << rig_.connection->reconnectDuration();
        if (waits.size() <= faults.size())
            server_.setSwitch("PUT /v1/user_auth", faults.at(waits.size() - 1));
        else
            server_.clearSwitches();
    };
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"fault", "cut"}});
    signIn();
    ASSERT_TRUE(waitForState(ConnectionStateSipLoginInProgress, 20000));
    // The wait grows by 10 with each retry.
    EXPECT_EQ(waits, QList<int>({10, 20, 30}));
    EXPECT_EQ(server_.requestsTo("/v1/user_auth").size(), 4);
    EXPECT_EQ(stateNames().count("WAIT-FOR-RETRY"), 3);
    // A retry goes from WAIT-FOR-RETRY straight back into the attempt, without passing through
    // IDLE.
    EXPECT_EQ(stateNames().count("IDLE"), 1) << "only the sign-in's own start";
}

TEST_F(SettingsManagerTest, WaitsGrowUntilSixtyAndRegistrationResetsThem)
{
    // One second of back-off lasts a millisecond here, so seven attempts take a moment.
    QList<int> waits;
    // Seven 500s are retried. After the seventh retry the switches are cleared, so the eighth
    // attempt reaches the SIP step.
    delegate_.onRetry = [&] {
        waits << rig_.connection->reconnectDuration();
        if (waits.size() == 7)
            server_.clearSwitches();
    };
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"status", 500}});
    signIn();
    ASSERT_TRUE(waitForState(ConnectionStateSipLoginInProgress, 20000));
    // The wait grows by 10 per retry up to 60 and then stays there.
    EXPECT_EQ(waits, QList<int>({10, 20, 30, 40, 50, 60, 60}));

    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000));
    rig_.sip.listener->sipDidSuccessfulyRegister();
    ASSERT_TRUE(waitForState(ConnectionStateSipLoggedIn));
    EXPECT_EQ(rig_.connection->reconnectDuration(), 0);

    // A registration failure after a success counts as a fresh failure for the back-off.
    rig_.sip.listener->sipDidFailToRegisterWithError(Error{"com.telvooffice.sip", 503, "Service Unavailable", {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return waits.size() == 8; }, 5000));
    EXPECT_EQ(waits.last(), 10) << "the back-off starts again after a registration";
}

TEST_F(SettingsManagerTest, WorkQueuedByAManagerThatIsGoneNeverRuns)
{
    signInAndRegister();
    // The sign-out queues the unregistration; a registration report is queued as well.
    rig_.connection->logout();
    rig_.sip.listener->sipDidSuccessfulyRegister();
    // The spy goes first, then the manager. The queued work is delivered only after both are gone.
    states_.reset();
    rig_.connection.reset();
    deliverQueuedResults();
    EXPECT_EQ(rig_.sip.unregistrations, 0);
}

TEST_F(SettingsManagerTest, NoNetworkIsReportedAndNotRetried)
{
    // The rig starts with the network down and the fake network unreachable, so the manager has
    // nothing to send over.
    rig_.networkUp = false;
    ASSERT_TRUE(network_.setReachable(false));
    signIn();
    ASSERT_TRUE(waitForFailure());
    // Code 100 with no_network is reported once, without a retry, and no request reaches the
    // server.
    EXPECT_EQ(delegate_.calls, QStringList({failure(100, "no_network")}));
    EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateIdle);
    EXPECT_FALSE(rig_.connection->isReconnectTimerRunning());
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(SettingsManagerTest, AbortDuringTheQueryDropsItsResults)
{
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"hold", "auth"}});
    signIn();
    // Aborts only once the auth request is held at the server, so an answer is still pending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server_.requestsTo("/v1/user_auth").isEmpty(); }, 5000));
    rig_.connection->abortConnection();
    EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateAbort);
    EXPECT_EQ(delegate_.calls, QStringList({"abort Connection aborted"}));

    // The answer now arrives after the abort and must neither change the state nor start SIP
    // registration.
    server_.release("auth");
    deliverQueuedResults();
    EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateAbort);
    EXPECT_TRUE(rig_.sip.registrations.isEmpty());

    // ABORT is left only when the network is reported again, which returns the manager to IDLE.
    rig_.connection->setNetworkStatus(true);
    EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateIdle);
}

TEST_F(SettingsManagerTest, SipFailureDuringSignInReachesTheSignInSide)
{
    // 403 ends in IDLE and 503 is retried.
    struct Case {
        int code;
        bool retried;
    };
    for (const auto c : {Case{403, false}, Case{503, true}}) {
        SCOPED_TRACE(c.code);
        delegate_.calls.clear();
        // Cleared so the wait below sees the listener of this attempt and not the previous case's.
        rig_.sip.listener = nullptr;
        signIn();
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000));
        // Both cases pass "Forbidden" as the message. The expected description comes from the
        // status code through MRXPJSIPErrorHandler, not from this text.
        rig_.sip.listener->sipDidFailToRegisterWithError(Error{"com.telvooffice.sip", c.code, "Forbidden", {}});
        ASSERT_TRUE(waitForFailure());
        EXPECT_EQ(rig_.connection->currentConnectionState(),
                  c.retried ? ConnectionStateWaitForRetry : ConnectionStateIdle);
        EXPECT_EQ(delegate_.calls.value(0),
                  QStringLiteral("failed %1 %2: %3")
                      .arg(c.code)
                      .arg(StringTable::text("login_error"), MRXPJSIPErrorHandler::sipErrorMessageForStatus(c.code)));
        EXPECT_EQ(rig_.connection->isReconnectTimerRunning(), c.retried);
        // Stops the 503 case's retry timer and returns to IDLE for the next case.
        rig_.connection->abortConnection();
        rig_.connection->setNetworkStatus(true);
    }
}

TEST_F(SettingsManagerTest, SignOutUnregistersAndReportsTheLogout)
{
    signInAndRegister();
    delegate_.calls.clear();
    rig_.connection->logout();
    // The state changes at once. The "logout" report waits until the fake SIP side confirms the
    // unregistration.
    EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateSipLogoutInProgress);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.unregistrations == 1; }, 10000));
    rig_.sip.listener->sipDidSuccessfulyUnRegister();
    ASSERT_TRUE(waitForState(ConnectionStateSipLoggedOut));
    EXPECT_EQ(delegate_.calls, QStringList({"logout"}));
}

TEST_F(SettingsManagerTest, NetworkLossWhileSignedInUnregistersAndReturnsToIdle)
{
    signInAndRegister();
    rig_.connection->setNetworkStatus(false);
    // Losing the network unregisters a signed-in account. The state stays NETWORK-UNAVAILABLE even
    // after the unregistration is confirmed, and only the network's return brings IDLE.
    EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateNetworkUnavailable);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.unregistrations == 1; }, 10000));
    rig_.sip.listener->sipDidSuccessfulyUnRegister();
    deliverQueuedResults();
    EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateNetworkUnavailable);
    rig_.connection->setNetworkStatus(true);
    EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateIdle);
}

TEST_F(SettingsManagerTest, RegistrationThatLandsDuringSleepIsUndone)
{
    signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000));
    // The sleep comes while registration is still pending, so its success arrives during sleep and
    // must be undone by an unregistration.
    rig_.connection->handleAfterSystemSleep();
    rig_.sip.listener->sipDidSuccessfulyRegister();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.unregistrations == 1; }, 10000));
    EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateSystemSleep);

    // Cleared so the wait below sees the listener that the wake's new attempt creates.
    rig_.sip.listener = nullptr;
    rig_.connection->handleAfterSystemWakeUp();
    EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateQueryHttp);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000)) << "wake signs in again";
}

TEST_F(SettingsManagerTest, IncompleteCredentialsReportAFreshErrorAndBackOff)
{
    // The held answer keeps the manager in QUERY-HTTP while credentials are injected directly.
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"hold", "auth"}});
    signIn();
    ASSERT_EQ(rig_.connection->currentConnectionState(), ConnectionStateQueryHttp);
    MRXSIPUser incomplete;
    // The fourth field is left empty, and the manager treats such credentials as a failure.
    incomplete.updateUser("alice@example.test", "alice_sip", "s3cret", {}, server_.officeHost());
    rig_.connection->didReceiveSIPCredentials(incomplete, MRXLoginUser());
    ASSERT_TRUE(waitForState(ConnectionStateWaitForRetry));
    // Reported as code 0 with login_failed, then backed off; no SIP registration is attempted.
    EXPECT_EQ(delegate_.calls.value(0), failure(0, "login_failed"));
    EXPECT_TRUE(rig_.connection->isReconnectTimerRunning());
    EXPECT_TRUE(rig_.sip.registrations.isEmpty());
    rig_.connection->abortConnection();
    // Released after the abort so the held request does not stay open.
    server_.release("auth");
}

TEST_F(SettingsManagerTest, InvalidSignInsChangeNothing)
{
    // Each call below lacks one required value: an empty e-mail, an empty password, an empty third
    // argument, or a token sign-in with no host. An abort while idle follows. None of them may
    // emit a state, send a request or leave IDLE.
    const int before = states_->count();
    rig_.connection->loginWithEmail("", "pw", "acme", server_.officeHost(), &delegate_);
    rig_.connection->loginWithEmail("alice@example.test", "", "acme", server_.officeHost(), &delegate_);
    rig_.connection->loginWithEmail("alice@example.test", "pw", "", server_.officeHost(), &delegate_);
    rig_.connection->signInWithAuthToken("SSOJWT", {}, &delegate_);
    rig_.connection->abortConnection();
    EXPECT_EQ(states_->count(), before);
    EXPECT_EQ(rig_.connection->currentConnectionState(), ConnectionStateIdle);
    EXPECT_TRUE(server_.requests().isEmpty());
}
