/*
 * Drives the call layer against a sipp process that plays one scenario file per test, so each SIP
 * exchange is fixed by the scenario and not by a second library core. The fixture points the
 * layer's domain and outbound proxy at sipp's port, attaches a recording delegate and hands over
 * the loopback core. Each test then starts sipp, places or receives a call and waits on reported
 * states. It ends by checking that sipp ran its scenario through and exited with code zero.
 * Parameterised suites reuse the fixture for far ends that end calls on their own and for
 * transfers with different final NOTIFY statuses.
 */
#include "engine/sip/SIPServicesCalls.h"

#include "support/TempDataFolder.h"
#include "support/sipcalls/LoopbackSipCore.h"
#include "support/sipcalls/RecordingCallDelegate.h"
#include "support/sipcalls/SippProcess.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The port sipp listens on; it is used for both the domain and the outbound proxy, so every
// request from our core goes to sipp.
constexpr int kSippPort = 5080;

// Our call layer calling a sipp user agent that plays one scenario.
class CallsToSipp : public ::testing::Test {
protected:
    // Configures domain, proxy and delegate before sipCoreStarted hands the layer its core, the
    // same order both fixtures use.
    void SetUp() override
    {
        calls_.setDomain(QStringLiteral("127.0.0.1:%1").arg(kSippPort));
        calls_.setOutboundProxy(OutboundProxySource(QStringLiteral("127.0.0.1"), kSippPort));
        calls_.setDelegate(&events_);
        calls_.sipCoreStarted(ours_.core());
    }

    // Places a call to 1001 and returns the CallId from the info map makeCall gives back, or -1
    // when makeCall returns nothing, so callers can ASSERT_GE on it.
    int call()
    {
        const auto info = calls_.makeCall(QStringLiteral("1001"));
        return info ? info->value(QStringLiteral("CallId")).toInt() : -1;
    }

    // Waits for the layer to report state 5 and then also polls the core's current call until it
    // reaches StreamsRunning, so later steps such as hold find running streams; -1 if either wait
    // times out.
    int answeredCall()
    {
        const int callId = call();
        const bool running = events_.waitForState(callId, 5)
            && QTest::qWaitFor(
                                 [&] {
                                     const auto current = ours_.core()->getCurrentCall();
                                     return current && current->getState() == linphone::Call::State::StreamsRunning;
                                 },
                                 10000);
        return running ? callId : -1;
    }

    // Requires exactly one state-6 report, which catches duplicate end events, plus a zero sipp
    // exit code; sipp's output is printed on failure to show where the scenario stopped.
    void hangUpAndExpectOneEnd(int callId)
    {
        calls_.hangUpCall(callId);
        ASSERT_TRUE(events_.waitForState(callId, 6));
        EXPECT_EQ(sipp_.waitForExit(), 0) << sipp_.output().toStdString();
        EXPECT_EQ(events_.statesOf(callId).count(6), 1);
    }

    TempDataFolder data_;
    // Our core on 5071 with sipp's port as its peer; since members are destroyed in reverse order,
    // sipp_ goes first, before the calls layer and this core.
    LoopbackSipCore ours_{QStringLiteral("alice"), 5071, kSippPort};
    RecordingCallDelegate events_;
    SIPServicesCalls calls_;
    SippProcess sipp_;
};

TEST_F(CallsToSipp, BusyFarEndEndsTheCallWith486)
{
    // With the busy scenario the only reported states are 1 and then 6, and the end info carries
    // the 486 code with its reason phrase.
    ASSERT_TRUE(sipp_.start(QStringLiteral("uas_busy.xml"), kSippPort));
    const int callId = call();
    ASSERT_TRUE(events_.waitForState(callId, 6));
    const auto &ended = events_.stateEvent(callId, 6)->info;
    EXPECT_EQ(ended.value(QStringLiteral("LastStatusCode")).toInt(), 486);
    EXPECT_EQ(ended.value(QStringLiteral("LastReason")).toString(), QLatin1String("Busy Here"));
    EXPECT_EQ(events_.statesOf(callId), (QList<int>{1, 6}));
    EXPECT_EQ(sipp_.waitForExit(), 0) << sipp_.output().toStdString();
}

TEST_F(CallsToSipp, AnsweredCallWithEchoedAudioCountsPacketsBothWays)
{
    // -rtp_echo makes sipp send our RTP back and -mp sets its media port, so both packet counters
    // grow; each must pass 20 within ten seconds.
    ASSERT_TRUE(sipp_.start(QStringLiteral("uas_answer.xml"), kSippPort,
                            {QStringLiteral("-rtp_echo"), QStringLiteral("-mp"), QStringLiteral("6000")}));
    const int callId = answeredCall();
    ASSERT_GE(callId, 0);
    // Statistics values are strings, so the counter is parsed to a number; -1 once the call has no
    // statistics.
    const auto counter = [&](const char *key) {
        const auto statistics = calls_.getCallStatisticsForCall(callId);
        return statistics ? statistics->value(QLatin1String(key)).toString().toLongLong() : -1;
    };
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return counter("TotalPacketsRx") > 20 && counter("TotalPacketsTx") > 20; }, 10000));
    EXPECT_EQ(calls_.getCallStatisticsForCall(callId)->value(QStringLiteral("CodecName")).toString(),
              QLatin1String("PCMU"));
    hangUpAndExpectOneEnd(callId);
}

TEST_F(CallsToSipp, HoldAndResumeSendReInvitesWithSendonlyThenSendrecv)
{
    ASSERT_TRUE(sipp_.start(QStringLiteral("uas_hold.xml"), kSippPort));
    const int callId = answeredCall();
    ASSERT_GE(callId, 0);
    // Resume is asked for straight after hold; the scenario expects the sendonly re-INVITE and
    // then the sendrecv one, and the wait confirms the audio direction is back to SendRecv.
    EXPECT_TRUE(calls_.holdCall(callId));
    EXPECT_TRUE(calls_.unholdCall(callId)) << "waits for the hold's transaction";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto current = ours_.core()->getCurrentCall();
            return current && current->getState() == linphone::Call::State::StreamsRunning && current->getParams()
                && current->getCurrentParams()->getAudioDirection() == linphone::MediaDirection::SendRecv;
        },
        10000));
    hangUpAndExpectOneEnd(callId);
}

TEST_F(CallsToSipp, CallerCancellingWhileItRingsIsReportedWith487)
{
    ASSERT_TRUE(sipp_.start(QStringLiteral("uac_cancel.xml"), kSippPort,
                            {QStringLiteral("-s"), QStringLiteral("alice"), QStringLiteral("127.0.0.1:5071")}));
    ASSERT_TRUE(events_.waitForCount(QStringLiteral("incoming"), 1));
    const auto &incoming = events_.lastOf(QStringLiteral("incoming"))->info;
    EXPECT_TRUE(incoming.value(QStringLiteral("RemoteURI"))
                    .toString()
                    .startsWith(QLatin1String("\"Carol\" <sip:carol@127.0.0.1")))
        << incoming.value(QStringLiteral("RemoteURI")).toString().toStdString();
    // The id comes from the incoming event because no call was placed from our side.
    const int callId = incoming.value(QStringLiteral("CallId")).toInt();
    ASSERT_TRUE(events_.waitForState(callId, 6));
    EXPECT_EQ(events_.stateEvent(callId, 6)->info.value(QStringLiteral("LastStatusCode")).toInt(), 487);
    EXPECT_EQ(sipp_.waitForExit(), 0) << sipp_.output().toStdString();
}

// Far ends that end the call on their own: the call is reported ended once and then forgotten.
class ShortLivedCall : public CallsToSipp, public ::testing::WithParamInterface<const char *> { };

// Each scenario ends the call by itself; the call must be reported ended once, its statistics must
// disappear, which shows the layer forgot it, and the core must hold no calls.
TEST_P(ShortLivedCall, LeavesNoCallBehind)
{
    ASSERT_TRUE(sipp_.start(QLatin1String(GetParam()), kSippPort));
    const int callId = call();
    ASSERT_TRUE(events_.waitForState(callId, 6));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !calls_.getCallStatisticsForCall(callId); }, 10000));
    EXPECT_EQ(ours_.core()->getCallsNb(), 0);
    EXPECT_EQ(sipp_.waitForExit(), 0) << sipp_.output().toStdString();
    EXPECT_EQ(events_.statesOf(callId).count(6), 1);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ShortLivedCall, ::testing::Values("uas_bye_at_once.xml", "uas_no_sdp.xml"));

// Pairs a final NOTIFY status that the scenario sends with the delegate event name expected for
// it.
struct TransferCase {
    const char *finalStatus;
    const char *event;
};

class TransferToSipp : public CallsToSipp, public ::testing::WithParamInterface<TransferCase> { };

TEST_P(TransferToSipp, ReportsTheFinalNotifyOnceAndIgnoresTrying)
{
    ASSERT_TRUE(sipp_.start(QStringLiteral("uas_refer.xml"), kSippPort,
                            {QStringLiteral("-key"), QStringLiteral("final"), QLatin1String(GetParam().finalStatus)}));
    const int callId = answeredCall();
    ASSERT_GE(callId, 0);
    calls_.transferUnattendedForCall(callId, QStringLiteral("10-02"));
    ASSERT_TRUE(events_.waitForCount(QLatin1String(GetParam().event), 1));
    hangUpAndExpectOneEnd(callId);
    // Exactly one outcome event across both names, so the Trying NOTIFY ahead of the final one
    // produces none.
    EXPECT_EQ(events_.count(QStringLiteral("transferred")) + events_.count(QStringLiteral("transferFailed")), 1);
    EXPECT_EQ(events_.count(QLatin1String(GetParam().event)), 1);
    // The library keeps the NOTIFY's status to itself: a failure carries no SIP code.
    if (const auto *failure = events_.lastOf(QStringLiteral("transferFailed"))) {
        EXPECT_EQ(failure->error.domain, QLatin1String("com.telvooffice.sip"));
    }
}

TEST_F(CallsToSipp, TransferWaitsForTheHoldInProgress)
{
    ASSERT_TRUE(sipp_.start(QStringLiteral("uas_hold_refer.xml"), kSippPort,
                            {QStringLiteral("-key"), QStringLiteral("final"), QStringLiteral("200 OK")}));
    const int callId = answeredCall();
    ASSERT_GE(callId, 0);
    // Transfer is asked for right after hold; the scenario expects the REFER only once the hold's
    // re-INVITE is done, and the transfer must still succeed.
    EXPECT_TRUE(calls_.holdCall(callId));
    calls_.transferUnattendedForCall(callId, QStringLiteral("1002"));
    ASSERT_TRUE(events_.waitForCount(QStringLiteral("transferred"), 1));
    hangUpAndExpectOneEnd(callId);
}

INSTANTIATE_TEST_SUITE_P(Table, TransferToSipp,
                         ::testing::Values(TransferCase{"200 OK", "transferred"},
                                           TransferCase{"503 Service Unavailable", "transferFailed"}));

} // namespace
