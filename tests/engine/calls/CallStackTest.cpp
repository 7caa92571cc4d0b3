/*
 * Runs the call stack against a real SIP core on loopback, with the far end being a second core
 * (CallStackTest) or sipp playing a scenario file (CallStackToSippTest). It checks what the stack
 * reports: the order and thread of state events, incoming calls, a refused second call, DTMF,
 * statistics windows, transfer outcomes and far ends that refuse or misbehave. CallStackFixture is
 * templated on the far end's port, so both kinds share our core, the stack and the wait for a call
 * to be wholly gone. As these tests use them, state 1 is placed, 2 an incoming call, 3 ringing, 5
 * connected and 6 ended.
 */
#include "support/callstack/CallStack.h"

#include "support/TempDataFolder.h"
#include "support/sipcalls/LoopbackSipCore.h"
#include "support/sipcalls/PeerCallRecorder.h"
#include "support/sipcalls/SippProcess.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using S = linphone::Call::State;

constexpr int kOurPort = 5071;
constexpr int kFarPort = 5072;
// sipp listens here, and the second-call test also makes it the outbound proxy.
constexpr int kSippPort = 5080;

// Our call stack on one core, calling the far end through its "proxy" port.
template <int farEndPort> class CallStackFixture : public ::testing::Test {
protected:
    // Gone from the manager and from the SIP layer, with no statistics poll left running.
    bool waitUntilNoCallIsLeft(const QString &callId)
    {
        return QTest::qWaitFor(
            [&] {
                // All four must hold: no current call in the manager, no call in the core, no
                // statistics for the id from the SIP layer, and no capture running. Any of them
                // can lag behind the others after a hang-up.
                return !stack_.calls.currentCall() && ours_.core()->getCallsNb() == 0
                    && !stack_.sip.getCallStatisticsForCall(callId.toInt()) && !stack_.statistics.isCapturing();
            },
            10000);
    }

    TempDataFolder data_;
    LoopbackSipCore ours_{QStringLiteral("alice"), kOurPort, farEndPort};
    CallStack stack_{ours_.core(), QStringLiteral("127.0.0.1:%1").arg(farEndPort)};
    SippProcess sipp_;
};

// The far end is a second core.
class CallStackTest : public CallStackFixture<kFarPort> {
protected:
    // The listener is added before any call, so the peer records every state of the far end's
    // calls.
    void SetUp() override { far_.core()->addListener(peer_); }

    // The far end rings; this waits for it and answers there.
    MRXCallPtr placeAnsweredCall()
    {
        const MRXCallPtr call = stack_.calls.makeCall(QStringLiteral("bob"));
        // Returns null if makeCall fails or if the far end does not ring within 10 s.
        if (!call || !QTest::qWaitFor([&] { return peer_->hasState(S::IncomingReceived); }, 10000))
            return nullptr;
        peer_->lastCall->accept();
        // Answered at the far end, and returned only once our side reports state 5.
        return stack_.events.waitForState(call->callId, 5) ? call : nullptr;
    }

    LoopbackSipCore far_{QStringLiteral("bob"), kFarPort, kOurPort};
    std::shared_ptr<PeerCallRecorder> peer_ = std::make_shared<PeerCallRecorder>();
};

// The far end is sipp playing a scenario.
using CallStackToSippTest = CallStackFixture<kSippPort>;

TEST_F(CallStackTest, OutgoingCallIsReportedInOrderOnTheGuiThreadAndALocalHangUpEndsItOnce)
{
    const MRXCallPtr call = stack_.calls.makeCall(QStringLiteral("bob"));
    ASSERT_TRUE(call);
    // The call comes back already in state 1 and current, but state events arrive later through
    // the event loop.
    EXPECT_TRUE(stack_.events.events.isEmpty()) << "makeCall returns before the first state event";
    EXPECT_EQ(call->state, 1);
    EXPECT_EQ(stack_.calls.currentCall(), call);
    EXPECT_EQ(call->getDisplayExtension(), QLatin1String("bob"));

    ASSERT_TRUE(stack_.events.waitForState(call->callId, 3));
    peer_->lastCall->accept();
    ASSERT_TRUE(stack_.events.waitForState(call->callId, 5));
    EXPECT_TRUE(stack_.statistics.isCapturing());

    call->hangUp();
    // Hang-up clears the current call and stops statistics at once, before the BYE is seen at the
    // far end.
    EXPECT_FALSE(stack_.calls.currentCall());
    EXPECT_FALSE(stack_.statistics.isCapturing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer_->hasState(S::End); }, 10000)) << "BYE on the wire";
    ASSERT_TRUE(waitUntilNoCallIsLeft(call->callId));

    // Each state is reported once and in order, with no second 6 after the local hang-up.
    EXPECT_EQ(stack_.events.statesOf(call->callId), (QList<qint64>{1, 3, 5, 6}));
    for (const auto &event : stack_.events.events)
        EXPECT_TRUE(event.onGuiThread) << event.name.toStdString() << " " << event.state;
}

TEST_F(CallStackTest, IncomingCallIsReportedAfterItRingsAndEndsWithTheFarEndsHangUp)
{
    far_.core()->invite(QStringLiteral("sip:alice@%1").arg(ours_.domain()).toStdString());
    ASSERT_TRUE(stack_.events.waitForCount(QStringLiteral("incoming"), 1));
    const CallEventRecorder::Event incoming = *stack_.events.lastOf(QStringLiteral("incoming"));
    // The incoming call is reported with state 2, and only once the far end has seen 180 Ringing.
    EXPECT_EQ(incoming.state, 2);
    EXPECT_TRUE(incoming.onGuiThread);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer_->hasState(S::OutgoingRinging); }, 10000)) << "180 Ringing";

    stack_.calls.currentCall()->answerCall();
    ASSERT_TRUE(stack_.events.waitForState(incoming.callId, 5));
    peer_->lastCall->terminate();
    ASSERT_TRUE(stack_.events.waitForState(incoming.callId, 6));
    EXPECT_EQ(stack_.events.lastOf(QStringLiteral("state"))->causeStatusCode, 200);
    // After the incoming report, the call's own state events begin at connected; the far end's BYE
    // ends it with cause 200.
    EXPECT_EQ(stack_.events.statesOf(incoming.callId), (QList<qint64>{5, 6}));
    EXPECT_TRUE(waitUntilNoCallIsLeft(incoming.callId));
}

TEST_F(CallStackTest, SecondIncomingCallIsDeclinedWith603AndNeverReported)
{
    const MRXCallPtr call = placeAnsweredCall();
    ASSERT_TRUE(call);
    // The second caller stands in for the proxy: new calls from anyone else are refused before this.
    stack_.sip.setOutboundProxy(OutboundProxySource(QStringLiteral("127.0.0.1"), kSippPort));
    ASSERT_TRUE(sipp_.start(QStringLiteral("uac_declined.xml"), kSippPort, {ours_.domain()}));
    // sipp exits with 0 only when its scenario ran through.
    EXPECT_EQ(sipp_.waitForExit(), 0) << sipp_.output().toStdString();

    EXPECT_EQ(stack_.events.count(QStringLiteral("incoming")), 0);
    EXPECT_EQ(stack_.calls.currentCall(), call);
    EXPECT_EQ(call->state, 5);
    EXPECT_EQ(stack_.events.statesOf(call->callId), (QList<qint64>{1, 3, 5}));
    EXPECT_EQ(peer_->lastCall->getState(), S::StreamsRunning);

    // The first call still ends normally, and nothing of the second one is reported later.
    call->hangUp();
    ASSERT_TRUE(waitUntilNoCallIsLeft(call->callId));
    // Four state events, 1, 3, 5 and 6 of the first call, and none for the declined one.
    EXPECT_EQ(stack_.events.count(QStringLiteral("state")), 4);
}

TEST_F(CallStackTest, CallingDuringACallSendsNoSecondInvite)
{
    const MRXCallPtr call = placeAnsweredCall();
    ASSERT_TRUE(call);
    // makeCall refuses while a call is in progress, and the core still has one call.
    EXPECT_FALSE(stack_.calls.makeCall(QStringLiteral("bob")));
    EXPECT_EQ(ours_.core()->getCallsNb(), 1);

    call->hangUp();
    // Anything sent before the BYE has reached the far end once the BYE has.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer_->hasState(S::Released); }, 10000));
    // The far end takes a second call while in one, so a second INVITE would have rung there.
    ASSERT_GT(far_.core()->getMaxCalls(), 1);
    // One IncomingReceived at the far end proves no second INVITE went out.
    EXPECT_EQ(peer_->states.count(S::IncomingReceived), 1);
}

TEST_F(CallStackTest, DtmfDigitsReachTheFarEnd)
{
    const MRXCallPtr call = placeAnsweredCall();
    ASSERT_TRUE(call);
    call->sendDTMF(QStringLiteral("1"));
    stack_.calls.sendDTMFForCallID(call->callId, QStringLiteral("#*09"));
    // Digits from both sendDTMF and sendDTMFForCallID arrive at the far end in the order sent.
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer_->digits == QLatin1String("1#*09"); }, 10000))
        << peer_->digits.toStdString();
}

TEST_F(CallStackTest, StatisticsOfATwelveSecondCallCloseAWindowEveryFiveSeconds)
{
    const MRXCallPtr call = placeAnsweredCall();
    ASSERT_TRUE(call);
    const auto &reports = stack_.statisticsReports;
    // Waits up to 20 s, since the call time must reach 00:12 after setup.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.callTimes.contains(QLatin1String("00:12")); }, 20000))
        << reports.callTimes.join(QLatin1Char(' ')).toStdString();

    // One tick a second reads each call time once: none repeated, none skipped.
    QStringList expectedTimes;
    for (int second = 1; second <= 12; ++second)
        expectedTimes.append(MRXCallStatistics::timeFormatted(second));
    // From 00:01 on, the call times run 00:01 to 00:12 with no gap or repeat.
    EXPECT_EQ(reports.callTimes.mid(reports.callTimes.indexOf(QLatin1String("00:01"))), expectedTimes);

    QStringList closedAt;
    // The first record is the one reported on the first tick, and the rest are closed windows,
    // expected at 00:05 and 00:10.
    for (const auto &record : reports.records.mid(1))
        closedAt.append(record.callTime);
    EXPECT_EQ(closedAt, (QStringList{QStringLiteral("00:05"), QStringLiteral("00:10")}))
        << "call times seen: " << reports.callTimes.join(QLatin1Char(' ')).toStdString();

    qint64 previousSent = -1;
    qint64 previousReceived = -1;
    // Sent and received totals must rise strictly from one record to the next, starting above -1.
    for (const auto &record : reports.records) {
        EXPECT_EQ(record.codecName, QLatin1String("PCMU"));
        EXPECT_GT(record.totalPacketsTx.toLongLong(), previousSent) << record.callTime.toStdString();
        EXPECT_GT(record.totalPacketsRx.toLongLong(), previousReceived) << record.callTime.toStdString();
        previousSent = record.totalPacketsTx.toLongLong();
        previousReceived = record.totalPacketsRx.toLongLong();
    }
    // 50 packets a second each way, none lost on loopback.
    ASSERT_EQ(reports.records.size(), 3);
    // By the 00:10 window more than 400 packets have arrived, at 50 a second each way.
    EXPECT_GT(reports.records.last().totalPacketsRx.toLongLong(), 400);
    EXPECT_EQ(reports.records.last().sampledAveragePacketsLostDuringRx, QLatin1String("0.00"));
    EXPECT_TRUE(reports.records.last().jitterRx.endsWith(QLatin1String(" ms")));

    call->hangUp();
    EXPECT_FALSE(stack_.statistics.isCapturing());
}

struct TransferCase {
    const char *finalStatus;
    const char *event;
};

class CallStackTransferTest : public CallStackToSippTest, public ::testing::WithParamInterface<TransferCase> { };

TEST_P(CallStackTransferTest, FinalOutcomeReachesTheCallManagersDelegate)
{
    // sipp answers and takes a REFER, and the final status given by "-key final" decides whether
    // the transfer succeeds.
    ASSERT_TRUE(sipp_.start(QStringLiteral("uas_refer.xml"), kSippPort,
                            {QStringLiteral("-key"), QStringLiteral("final"), QLatin1String(GetParam().finalStatus)}));
    const MRXCallPtr call = stack_.calls.makeCall(QStringLiteral("1001"));
    ASSERT_TRUE(call);
    ASSERT_TRUE(stack_.events.waitForState(call->callId, 5));
    call->transferUnattended(QStringLiteral("1002"));
    ASSERT_TRUE(stack_.events.waitForCount(QLatin1String(GetParam().event), 1));
    EXPECT_TRUE(stack_.events.lastOf(QLatin1String(GetParam().event))->onGuiThread);
    // Exactly one outcome is reported, whichever it is.
    EXPECT_EQ(
        stack_.events.count(QStringLiteral("transferred")) + stack_.events.count(QStringLiteral("transferFailed")), 1);
    call->hangUp();
    // Ending the call lets the scenario finish, so sipp exits with 0.
    EXPECT_EQ(sipp_.waitForExit(), 0) << sipp_.output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, CallStackTransferTest,
                         ::testing::Values(TransferCase{"200 OK", "transferred"},
                                           TransferCase{"503 Service Unavailable", "transferFailed"}),
                         [](const auto &info) { return std::string(info.param.event); });

struct FarEndCase {
    const char *scenario;
    // 0 skips the check, because those scenarios are not expected to give a particular cause.
    qint64 causeStatusCode; // of the ended call; 0: not looked at
    bool hangUpHere; // the far end keeps the call; we end it
};

void PrintTo(const FarEndCase &farEnd, std::ostream *os)
{
    *os << farEnd.scenario;
}

// Far ends that refuse, misbehave or go at once: the call is reported ended and nothing is left.
class CallStackFarEndTest : public CallStackToSippTest, public ::testing::WithParamInterface<FarEndCase> { };

TEST_P(CallStackFarEndTest, LeavesNoCurrentCallBehind)
{
    ASSERT_TRUE(sipp_.start(QLatin1String(GetParam().scenario), kSippPort));
    const MRXCallPtr call = stack_.calls.makeCall(QStringLiteral("1001"));
    ASSERT_TRUE(call);
    // Far ends that keep the call need our hang-up, and only after state 5.
    if (GetParam().hangUpHere) {
        ASSERT_TRUE(stack_.events.waitForState(call->callId, 5));
        call->hangUp();
    }
    ASSERT_TRUE(stack_.events.waitForState(call->callId, 6));
    ASSERT_TRUE(waitUntilNoCallIsLeft(call->callId));
    // One ended event, however the far end closed the call.
    EXPECT_EQ(stack_.events.statesOf(call->callId).count(6), 1);
    if (GetParam().causeStatusCode) {
        EXPECT_EQ(stack_.events.lastOf(QStringLiteral("state"))->causeStatusCode, GetParam().causeStatusCode);
    }
    EXPECT_EQ(sipp_.waitForExit(), 0) << sipp_.output().toStdString();

    // The next call is placed again.
    EXPECT_TRUE(stack_.calls.makeCall(QStringLiteral("1001")));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, CallStackFarEndTest,
                         ::testing::Values(FarEndCase{"uas_busy.xml", 486, false},
                                           FarEndCase{"uas_answer.xml", 0, true},
                                           FarEndCase{"uas_no_sdp.xml", 0, false},
                                           FarEndCase{"uas_bye_at_once.xml", 200, false}),
                         [](const auto &info) {
                             // The test name is the file name up to its first dot, with
                             // underscores removed: "uas_bye_at_once.xml" gives "uasbyeatonce".
                             return QString::fromLatin1(info.param.scenario)
                                 .section(QLatin1Char('.'), 0, 0)
                                 .remove(QLatin1Char('_'))
                                 .toStdString();
                         });

} // namespace
