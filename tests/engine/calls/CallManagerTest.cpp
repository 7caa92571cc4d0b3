#include "FakeSipCallOperations.h"

#include "base/StringTable.h"
#include "engine/calls/CallManager.h"
#include "engine/calls/CallManagerProtocol.h"
#include "engine/calls/CallStatisticsManager.h"
#include "support/LogCapture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Writes every event as one line: "incoming <id> <state>", "state <id> <state> <code>", "transfer ...".
class RecordingCallDelegate : public CallManagerProtocol {
public:
    void didRecieveIncomingCall(const MRXCallPtr &call) override
    {
        events << QStringLiteral("incoming %1 %2").arg(call->callId).arg(call->state);
    }
    void callStateChangedForCall(const MRXCallPtr &call) override
    {
        events << QStringLiteral("state %1 %2 %3").arg(call->callId).arg(call->state).arg(call->causeStatusCode);
        lastCall = call;
    }
    void didSucceedToTransferCall() override { events << QStringLiteral("transfer succeeded"); }
    void didFailToTransferCallWithError(const Error &error) override
    {
        events << QStringLiteral("transfer failed %1 %2").arg(error.domain).arg(error.code);
    }

    QStringList events;
    MRXCallPtr lastCall;
};

class CallManagerTest : public ::testing::Test {
protected:
    CallManagerTest() { manager.setCallManagerDelegate(&delegate); }

    // An outgoing call with id 3 that has reached the given state.
    MRXCallPtr placeCall(int state)
    {
        sip.placement = callInfo(3, 1);
        const MRXCallPtr call = manager.makeCall(QStringLiteral("1001"));
        if (state != 1)
            manager.callStateChangedForCall(callInfo(3, state));
        sip.requests.clear();
        delegate.events.clear();
        return call;
    }

    FakeSipCallOperations sip;
    CallStatisticsManager statistics{sip};
    CallManager manager{sip, statistics};
    RecordingCallDelegate delegate;
};

} // namespace

TEST_F(CallManagerTest, OutgoingCallReportsItsStatesInOrderAndPollsWhileConfirmed)
{
    sip.placement = callInfo(3, 1);
    const MRXCallPtr call = manager.makeCall(QStringLiteral("1001"));
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call, manager.currentCall());
    EXPECT_EQ(call->callId, "3");
    EXPECT_EQ(call->farEndURI, "\"Alice\" <sip:1001@realm.example>");
    EXPECT_EQ(call->callIdString, "call-3@host");
    EXPECT_EQ(sip.requests, QStringList{"makeCall 1001"});

    for (const int state : {3, 5}) {
        manager.callStateChangedForCall(callInfo(3, state));
        EXPECT_EQ(call->state, state);
        EXPECT_EQ(call->stateText, QStringLiteral("STATE%1").arg(state));
    }
    EXPECT_TRUE(statistics.isCapturing());
    EXPECT_EQ(statistics.callId(), "3");

    manager.callStateChangedForCall(callInfo(3, 6, 200, "Normal call clearing"));
    EXPECT_EQ(delegate.events, (QStringList{"state 3 3 0", "state 3 5 0", "state 3 6 200"}));
    EXPECT_EQ(call->causeReason, "Normal call clearing");
    EXPECT_FALSE(statistics.isCapturing());
    EXPECT_EQ(manager.currentCall(), nullptr);
}

TEST_F(CallManagerTest, FarEndBusyEndsTheCallWithItsCode)
{
    const MRXCallPtr call = placeCall(3);
    manager.callStateChangedForCall(callInfo(3, 6, 486, "Busy Here"));
    EXPECT_EQ(delegate.events, QStringList{"state 3 6 486"});
    EXPECT_EQ(call->causeReason, "Busy Here");
    EXPECT_EQ(manager.currentCall(), nullptr);
}

TEST_F(CallManagerTest, IncomingCallIsReportedAsIncomingAndAnsweredById)
{
    manager.didRecieveIncomingCall(callInfo(4, 3));
    ASSERT_NE(manager.currentCall(), nullptr);
    EXPECT_EQ(delegate.events, QStringList{"incoming 4 2"});

    manager.currentCall()->answerCall();
    EXPECT_EQ(sip.requests, QStringList{"answer 4"});
}

TEST_F(CallManagerTest, SecondIncomingCallIsDeclinedAtOnceAndNeverReported)
{
    const MRXCallPtr call = placeCall(5);
    manager.didRecieveIncomingCall(callInfo(9, 2));
    manager.callStateChangedForCall(callInfo(9, 6, 603, "Decline"));
    EXPECT_EQ(sip.requests, QStringList{"deny 9"});
    EXPECT_TRUE(delegate.events.isEmpty());
    EXPECT_EQ(manager.currentCall(), call);

    manager.callStateChangedForCall(callInfo(3, 6, 200));
    EXPECT_EQ(delegate.events, QStringList{"state 3 6 200"});
}

TEST_F(CallManagerTest, CallingDuringACallSendsNoRequest)
{
    LogCapture log;
    const MRXCallPtr call = placeCall(5);
    EXPECT_EQ(manager.makeCall(QStringLiteral("1002")), nullptr);
    EXPECT_TRUE(sip.requests.isEmpty());
    EXPECT_EQ(manager.currentCall(), call);
    EXPECT_TRUE(log.contains("Ingnoring Outgoing Call - Call object already exists"));
}

TEST_F(CallManagerTest, LocalEndReportsEndedOnceAndIgnoresTheLaterEvent)
{
    struct Case {
        const char *name;
        int state;
        void (MRXCall::*command)();
        QStringList requests;
    };
    const Case cases[]
        = {{"hang up", 5, &MRXCall::hangUp, {"hangUp 3", "stopMedia 3"}}, {"deny", 3, &MRXCall::denyCall, {"deny 3"}}};
    for (const Case &c : cases) {
        const MRXCallPtr call = placeCall(c.state);
        ((*call).*c.command)();
        manager.callStateChangedForCall(callInfo(3, 6, 200));
        EXPECT_EQ(sip.requests, c.requests) << c.name;
        EXPECT_EQ(delegate.events, QStringList{"state 3 6 0"}) << c.name;
        EXPECT_EQ(manager.currentCall(), nullptr) << c.name;
        EXPECT_FALSE(statistics.isCapturing()) << c.name;
    }
}

TEST_F(CallManagerTest, EndingAnotherIdLeavesTheCurrentCallAlone)
{
    LogCapture log;
    const MRXCallPtr call = placeCall(5);
    manager.hangUpForCallID(QStringLiteral("-1"));
    manager.denyCallForCallID(QStringLiteral("7"));
    manager.hangUpForCallID(QStringLiteral("abc"));
    EXPECT_EQ(sip.requests, (QStringList{"hangUp -1", "stopMedia -1", "deny 7"}));
    EXPECT_TRUE(log.contains("No call with id \"abc\""));
    EXPECT_TRUE(delegate.events.isEmpty());
    EXPECT_EQ(manager.currentCall(), call);
    EXPECT_EQ(call->state, 5);
    EXPECT_TRUE(statistics.isCapturing());
}

TEST_F(CallManagerTest, FailedPlacementKeepsNoRecordAndIsReportedEndedAfterTheCallerHasIt)
{
    const MRXCallPtr failed = manager.makeCall(QStringLiteral("1001"));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->callId, "-1");
    EXPECT_EQ(failed->causeReason, StringTable::text("failed_to_make_call"));
    EXPECT_EQ(manager.currentCall(), nullptr);
    EXPECT_TRUE(delegate.events.isEmpty());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.events.isEmpty(); }, 5000));
    EXPECT_EQ(delegate.events, QStringList{"state -1 6 0"});
    EXPECT_EQ(delegate.lastCall, failed);

    sip.placement = callInfo(5, 1);
    EXPECT_NE(manager.makeCall(QStringLiteral("1001")), nullptr);
    EXPECT_EQ(sip.requests, (QStringList{"makeCall 1001", "makeCall 1001"}));
}

TEST_F(CallManagerTest, StateEventForAnotherIdChangesNothing)
{
    const MRXCallPtr call = placeCall(3);
    manager.callStateChangedForCall(callInfo(8, 5));
    EXPECT_EQ(call->state, 3);
    EXPECT_TRUE(delegate.events.isEmpty());
    EXPECT_FALSE(statistics.isCapturing());
}

TEST_F(CallManagerTest, CommandsReachTheSipLayerWithTheirArguments)
{
    const MRXCallPtr call = placeCall(5);
    call->sendDTMF(QStringLiteral("12#"));
    call->transferUnattended(QStringLiteral("1003"));
    EXPECT_EQ(sip.requests, (QStringList{"dtmf 12# 3", "transfer 1003 3"}));
}

TEST_F(CallManagerTest, TransferResultsArePassedOn)
{
    manager.didSucceedToTransferCall();
    manager.didFailToTransferCallWithError(
        Error{QStringLiteral("com.telvooffice.sip"), 503, QStringLiteral("Service Unavailable"), {}});
    EXPECT_EQ(delegate.events, (QStringList{"transfer succeeded", "transfer failed com.telvooffice.sip 503"}));
}

TEST_F(CallManagerTest, WithoutDelegateEventsStillKeepTheCallUpToDate)
{
    manager.setCallManagerDelegate(nullptr);
    manager.didRecieveIncomingCall(callInfo(4, 2));
    manager.callStateChangedForCall(callInfo(4, 6, 487));
    EXPECT_EQ(manager.currentCall(), nullptr);
    EXPECT_TRUE(delegate.events.isEmpty());
}
