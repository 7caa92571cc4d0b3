/*
 * Runs the client as a driver process against a fake provisioning server on port 443 and a SIP
 * proxy, sends it text commands and checks the JSON events it prints, while a second SIP core in
 * this process plays the far end of calls. Each test gets a fresh temporary data folder. SetUp
 * starts the fake server, and each test starts the proxy (or a sipp scenario on the proxy's port)
 * before the driver. TearDown quits a driver that is still running, then searches its log folder
 * for secrets. expectEvent waits on the event stream, while hasEvent looks only at events already
 * read.
 */
#include "support/driver/DriverProcess.h"

#include "base/StringTable.h"
#include "support/FakeKazooServer.h"
#include "support/peers/KamailioServer.h"
#include "support/peers/SippScenario.h"
#include "support/sipcalls/LoopbackSipCore.h"
#include "support/sipcalls/PeerCallRecorder.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What the fake server provisions: the SIP user, its password, and the session token.
const QString kSipUser = QStringLiteral("alice_sip");
const QString kSipPassword = QStringLiteral("s3cret");
const QString kAuthToken = QStringLiteral("kzt-auth-token-5d1e");
const QString kRealm = QStringLiteral("127.0.0.1");
const QString kPeerNumber = QStringLiteral("1002");

// Prints one compact JSON object per line so that a failure message shows the whole event stream.
QString describe(const QList<QJsonObject> &events)
{
    QString text;
    for (const QJsonObject &event : events)
        text += QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
    return text;
}

// Matches only call events whose info carries both numbers: callWith(6, 487) rejects a call event
// with CallState 6 but LastStatusCode 200.
DriverProcess::Match callWith(int state, int code)
{
    return [state, code](const QJsonObject &event) {
        const QJsonObject info = event.value("info").toObject();
        return event.value("event").toString() == "call" && info.value("CallState").toInt() == state
            && info.value("LastStatusCode").toInt() == code;
    };
}

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dataDir_.isValid());
        // A fatal assertion here skips the test body, so a busy port 443 stops the test before
        // anything else starts.
        ASSERT_TRUE(server_.start(443));
    }

    void TearDown() override
    {
        // Only a driver that is still running is quit here, and it must exit with 0. Tests that
        // quit it themselves clear started_ so it is not quit twice.
        if (started_) {
            EXPECT_EQ(driver_.quit(), 0) << driver_.standardError().toStdString();
        }
        // This runs even when the driver never started, but it requires log files only while
        // started_ is still set.
        expectNoSecretInLogs();
    }

    bool startKamailio() { return kamailio_.start(); }

    void startDriver()
    {
        // started_ tells TearDown whether there is a driver to quit and whether its logs must
        // exist.
        started_ = driver_.startSigningIn(server_, dataDir_.path());
        ASSERT_TRUE(started_) << driver_.standardError().toStdString();
    }

    void signIn()
    {
        // The proxy has to be up before the driver starts, because signing in ends with a SIP
        // registration and SIP-LOGGEDIN depends on it.
        ASSERT_TRUE(startKamailio()) << kamailio_.logText().toStdString();
        startDriver();
        expectEvent(DriverProcess::connection("SIP-LOGGEDIN"));
    }

    QJsonObject expectEvent(const DriverProcess::Match &match, int timeoutMs = 20000)
    {
        // The failure is non-fatal, and an empty object comes back on timeout, so callers that
        // read fields get default values instead of crashing.
        const auto event = driver_.waitFor(match, timeoutMs);
        EXPECT_TRUE(event) << describe(driver_.events()).toStdString() << driver_.standardError().toStdString()
                           << kamailio_.logText().toStdString();
        return event.value_or(QJsonObject());
    }

    // Does not wait: a match counts only if it is already among the events the driver has printed.
    bool hasEvent(const DriverProcess::Match &match) const
    {
        const QList<QJsonObject> events = driver_.events();
        return std::any_of(events.begin(), events.end(), match);
    }

    static DriverProcess::Match reconnectionScheduled()
    {
        return [](const QJsonObject &event) {
            // A toast with a zero or missing reconnectDuration does not count as a scheduled
            // retry.
            return event.value("event") == "toast" && event.value("reconnectDuration").toInt() > 0;
        };
    }

    // The retry decision is taken in the same step as the failure report, so once the driver has
    // quit every event of the decision has been read: the attempt ended, nothing waits to retry.
    void expectNoReconnectionScheduled()
    {
        // Quitting first makes events() complete, so the absence checks below see every event.
        ASSERT_EQ(driver_.quit(), 0);
        started_ = false;
        const QList<QJsonObject> events = driver_.events();
        EXPECT_FALSE(hasEvent(reconnectionScheduled())) << describe(events).toStdString();
        // The checks from here on look only at events from the first error onward, so a
        // WAIT-FOR-RETRY state before the failure does not matter.
        const auto failure = std::find_if(events.begin(), events.end(), DriverProcess::event("error"));
        ASSERT_NE(failure, events.end()) << describe(events).toStdString();
        EXPECT_TRUE(std::any_of(failure, events.end(), DriverProcess::connection("IDLE")))
            << describe(events).toStdString();
        EXPECT_FALSE(std::any_of(failure, events.end(), DriverProcess::connection("WAIT-FOR-RETRY")))
            << describe(events).toStdString();
    }

    std::unique_ptr<LoopbackSipCore> registeredPeer(const std::shared_ptr<PeerCallRecorder> &recorder)
    {
        auto peer = std::make_unique<LoopbackSipCore>(kPeerNumber, 5070, KamailioServer::kPort);
        peer->core()->addListener(recorder);
        peer->registerAs(kPeerNumber, QStringLiteral("peerpw"), kRealm);
        // A non-fatal check, so the peer is returned even if it did not register within 10 s.
        EXPECT_TRUE(QTest::qWaitFor([&] { return peer->isRegistered(); }, 10000)) << kamailio_.logText().toStdString();
        return peer;
    }

    std::shared_ptr<linphone::Call> callUs(LoopbackSipCore &peer)
    {
        return peer.core()->invite(QStringLiteral("sip:%1@%2").arg(kSipUser, kRealm).toStdString());
    }

    void expectNoSecretInLogs()
    {
        // Walks every file under the log folder, subfolders included. A file that cannot be opened
        // fails the test fatally.
        QDirIterator files(dataDir_.filePath("Telvo-Dizoze"), QDir::Files, QDirIterator::Subdirectories);
        int searched = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            ++searched;
            for (const QString &secret : {DriverProcess::kPassword, kSipPassword, kAuthToken})
                EXPECT_FALSE(text.contains(secret.toUtf8()))
                    << secret.toStdString() << " in " << file.fileName().toStdString();
        }
        // With started_ still set, the driver ran until TearDown, so at least one log file must
        // have been written.
        if (started_) {
            EXPECT_GT(searched, 0);
        }
    }

    QTemporaryDir dataDir_;
    FakeKazooServer server_;
    // The proxy knows two accounts in the realm: ours and the peer's.
    KamailioServer kamailio_{{{kSipUser, kSipPassword}, {kPeerNumber, QStringLiteral("peerpw")}}, kRealm};
    DriverProcess driver_;
    bool started_ = false;
};

} // namespace

TEST_F(EndToEndTest, SignInRegistersAndSignOutUnregisters)
{
    signIn();
    EXPECT_TRUE(hasEvent([](const QJsonObject &event) {
        return event.value("event") == "registration" && event.value("result") == "success";
    }));
    // A registration the driver reports as successful must also show up as a binding at the proxy.
    EXPECT_FALSE(kamailio_.bindings(kSipUser).isEmpty());

    driver_.send("logout");
    expectEvent(DriverProcess::connection("SIP-LOGGEDOUT"));
    // Unregistering may reach the proxy after the event, so the binding's removal is polled for up
    // to 10 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return kamailio_.bindings(kSipUser).isEmpty(); }, 10000));
}

TEST_F(EndToEndTest, OutgoingCallIsConfirmedHeldSentDigitsAndHungUp)
{
    signIn();
    auto recorder = std::make_shared<PeerCallRecorder>();
    // The peer answers on its own, so the call gets past ringing without a command to the peer.
    recorder->answerIncoming = true;
    const auto peer = registeredPeer(recorder);

    driver_.send("call " + kPeerNumber);
    expectEvent(DriverProcess::callState(5));
    const QJsonObject stats = expectEvent(DriverProcess::event("statistics")).value("stats").toObject();
    // The first statistics event after the call is taken, and its codec must be PCMU.
    EXPECT_EQ(stats.value("CodecName").toString(), "PCMU");

    driver_.send("hold");
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder->hasState(linphone::Call::State::PausedByRemote); }, 10000));
    driver_.send("unhold");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return recorder->states.last() == linphone::Call::State::StreamsRunning; }, 10000));
    driver_.send("dtmf 12#");
    // The digits arrive one by one, so the test waits until the peer has collected the full
    // string.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder->digits == "12#"; }, 10000)) << recorder->digits.toStdString();

    driver_.send("hangup");
    expectEvent(DriverProcess::callState(6));
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder->hasState(linphone::Call::State::End); }, 10000));
}

TEST_F(EndToEndTest, IncomingCallsAreAnsweredDeclinedOrMissed)
{
    signIn();
    auto recorder = std::make_shared<PeerCallRecorder>();
    const auto peer = registeredPeer(recorder);

    // Three calls from the peer, in order: answered, declined and then cancelled by the peer while
    // still ringing.
    auto call = callUs(*peer);
    ASSERT_TRUE(call);
    expectEvent(DriverProcess::callState(2));
    driver_.send("answer");
    expectEvent(DriverProcess::callState(5));
    call->terminate();
    expectEvent(DriverProcess::callState(6));

    call = callUs(*peer);
    expectEvent(DriverProcess::callState(2));
    driver_.send("decline");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return call->getState() == linphone::Call::State::Released || call->getState() == linphone::Call::State::End
                || call->getState() == linphone::Call::State::Error;
        },
        10000));
    // A decline from the driver must reach the caller as SIP 603.
    EXPECT_EQ(call->getErrorInfo()->getProtocolCode(), 603);

    call = callUs(*peer);
    expectEvent(DriverProcess::callState(2));
    call->terminate();
    // The cancelled call must end with last status code 487.
    expectEvent(callWith(6, 487));

    // The driver is quit before settings.ini is read, so the file is no longer being written when
    // it is checked.
    ASSERT_EQ(driver_.quit(), 0);
    started_ = false;
    QSettings settings(dataDir_.filePath("settings.ini"), QSettings::IniFormat);
    EXPECT_TRUE(settings.value("callHistory").toByteArray().contains("missed"));
}

TEST_F(EndToEndTest, WrongPasswordShowsTheTextAndDoesNotRetry)
{
    ASSERT_TRUE(startKamailio());
    // The fake server answers the sign-in request with status 401, while the proxy stays up and is
    // never the cause.
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"status", 401}});
    startDriver();
    const QJsonObject error = expectEvent(DriverProcess::event("error"));
    EXPECT_EQ(error.value("description").toString(), StringTable::text("invalid_username_or_password"));
    expectNoReconnectionScheduled();
    // Exactly one sign-in request proves that no retry was sent.
    EXPECT_EQ(server_.requestsTo("/v1/user_auth").size(), 1);
}

TEST_F(EndToEndTest, NetworkLossUnregistersAndItsReturnSignsInAgain)
{
    signIn();
    driver_.send("network down");
    expectEvent(DriverProcess::connection("NETWORK-UNAVAILABLE"));
    // Losing the network must remove the binding at the proxy. A binding must exist again after
    // the network returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return kamailio_.bindings(kSipUser).isEmpty(); }, 10000));
    driver_.send("network up");
    expectEvent(DriverProcess::connection("SIP-LOGGEDIN"));
    EXPECT_FALSE(kamailio_.bindings(kSipUser).isEmpty());
}

TEST_F(EndToEndTest, SleepThenWakeSignsInAgain)
{
    signIn();
    driver_.send("sleep");
    expectEvent(DriverProcess::connection("SYSTEM-SLEEP"));
    driver_.send("wake");
    expectEvent(DriverProcess::connection("SIP-LOGGEDIN"));
}

TEST_F(EndToEndTest, MessageSummaryFromTheProxyChangesTheVoicemailCount)
{
    signIn();
    SippScenario notify(QStringLiteral("mwi_unsolicited.xml"), 7071,
                        {{QStringLiteral("service"), kSipUser},
                         {QStringLiteral("domain"), kRealm},
                         {QStringLiteral("voice_message"), QStringLiteral("2/8 (0/2)")}},
                        QStringLiteral("127.0.0.1:%1").arg(KamailioServer::kPort));
    ASSERT_TRUE(notify.start());
    const QJsonObject voicemail = expectEvent(DriverProcess::event("voicemail"));
    // The count arrives as a string in the event.
    EXPECT_EQ(voicemail.value("count").toString(), "2");
}

namespace {

// status and reason are passed to the sipp registrar scenario, and retried says whether a
// reconnect must be scheduled.
struct RegistrarAnswer {
    const char *status;
    const char *reason;
    bool retried;
};

class RegistrarAnswerTest : public EndToEndTest, public ::testing::WithParamInterface<RegistrarAnswer> { };

} // namespace

TEST_P(RegistrarAnswerTest, RetriesOnlyWhatMayPass)
{
    const RegistrarAnswer answer = GetParam();
    // The sipp scenario takes the proxy's port in place of the proxy, so the driver is started
    // without startKamailio.
    SippScenario registrar(QStringLiteral("registrar_reject.xml"), KamailioServer::kPort,
                           {{QStringLiteral("status"), answer.status}, {QStringLiteral("reason"), answer.reason}});
    ASSERT_TRUE(registrar.start());
    startDriver();
    const QJsonObject failure = expectEvent([](const QJsonObject &event) {
        return event.value("event") == "registration" && event.value("result") == "failure";
    });
    EXPECT_EQ(failure.value("code").toInt(), QByteArray(answer.status).toInt());
    if (answer.retried) {
        // A retried answer must schedule a reconnect after 10.
        EXPECT_EQ(expectEvent(reconnectionScheduled()).value("reconnectDuration").toInt(), 10);
    } else {
        expectEvent(DriverProcess::event("error"));
        expectNoReconnectionScheduled();
    }
}

// Instances are named from the status, giving Status503 and Status403.
INSTANTIATE_TEST_SUITE_P(Answers, RegistrarAnswerTest,
                         ::testing::Values(RegistrarAnswer{"503", "Service Unavailable", true},
                                           RegistrarAnswer{"403", "Forbidden", false}),
                         [](const auto &info) { return std::string("Status") + info.param.status; });
