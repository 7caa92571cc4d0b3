#include "FakeSipCallOperations.h"

#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "engine/calls/CallCoordinating.h"
#include "engine/calls/CallManager.h"
#include "engine/calls/CallManagerProtocol.h"
#include "engine/calls/CallStateManager.h"
#include "engine/calls/CallStatisticsManager.h"
#include "engine/calls/MRXCallActionManager.h"
#include "engine/calls/MRXCallStateManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "engine/calls/StatisticsWindowFactory.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "support/LogCapture.h"
#include "support/TempDataFolder.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// "present <id or none> <state>", "update <id> <state>", "toast <text>", ...
class RecordingCoordinator : public CallCoordinating {
public:
    void presentCall(const MRXVoIPCallPtr &call) override
    {
        events << (call ? QStringLiteral("present %1 %2").arg(call->callId).arg(call->state)
                        : QStringLiteral("present none"));
    }
    void updateCall(const MRXVoIPCallPtr &call) override
    {
        events << QStringLiteral("update %1 %2").arg(call->callId).arg(call->state);
    }
    void shouldUpdateCallStatistics(const MRXCallStatistics &statistics) override
    {
        events << "statistics " + statistics.callTime;
    }
    void shouldUpdateCallTime(const QString &callTime) override { events << "time " + callTime; }
    void transferCompletedWithToastMessage(const QString &message) override { events << "toast " + message; }

    QStringList events;
};

// Stands in for the SIP facade between the call manager and the call-state manager.
class FacadeStandIn : public CallManagerProtocol {
public:
    explicit FacadeStandIn(MRXCallDelegate &delegate)
        : delegate_(delegate)
    {
    }
    void didRecieveIncomingCall(const MRXCallPtr &call) override { delegate_.didRecieveIncomingCall(call); }
    void callStateChangedForCall(const MRXCallPtr &call) override { delegate_.callStateChangedForCall(call); }

private:
    MRXCallDelegate &delegate_;
};

class CountingWindowFactory : public StatisticsWindowFactory {
public:
    struct Window : StatisticsWindow {
        explicit Window(QStringList &events)
            : events(events)
        {
        }
        void showAndRaise() override { events << "show"; }
        void close() override { events << "close"; }
        QStringList &events;
    };
    std::unique_ptr<StatisticsWindow> createStatisticsWindow() override
    {
        events << "create";
        return std::make_unique<Window>(events);
    }
    QStringList events;
};

class CallListTest : public ::testing::Test {
protected:
    CallListTest()
    {
        callManager.setCallManagerDelegate(&facade);
        stateManager.setCallCoordinator(&coordinator);
    }

    MRXCallPtr sipCall(const QString &callId, qint64 state)
    {
        auto call = std::make_shared<MRXCall>();
        call->callId = callId;
        call->state = state;
        call->stateText = QStringLiteral("STATE%1").arg(state);
        call->farEndURI = QStringLiteral("\"Alice\" <sip:1001@realm.example>");
        call->setCallManager(&callManager);
        return call;
    }

    FakeSipCallOperations sip;
    CallStatisticsManager statistics{sip};
    CallManager callManager{sip, statistics};
    CallStartRefusal signInRefusal = CallStartRefusal::None;
    MRXVoIPCallManager calls{[this](const QString &number) { return callManager.makeCall(number); },
                             [this] { return signInRefusal; }};
    CallStateManager callState;
    MRXCallStateManager stateManager{calls, callState};
    FacadeStandIn facade{stateManager};
    RecordingCoordinator coordinator;
};

class CallActionTest : public CallListTest {
protected:
    CallActionTest() { actions.setStatisticsWindowFactory(&windows); }

    TempDataFolder dataFolder;
    AppManager app;
    MRXContactsManager contacts{app};
    MRXCallActionManager actions{calls, callState, contacts};
    CountingWindowFactory windows;
};

} // namespace

TEST_F(CallListTest, OnlyExactlyOneListedCallBlocksANewOne)
{
    const std::pair<int, bool> cases[] = {{0, true}, {1, false}, {2, true}, {3, true}};
    for (const auto &[count, allowed] : cases) {
        calls.clearAllCalls();
        for (int i = 0; i < count; ++i)
            calls.updateCallStateFromCall(sipCall(QString::number(i), 1));
        EXPECT_EQ(calls.isNewCallAllowed(), allowed) << count;
        EXPECT_EQ(calls.doWeHaveAnyOngoingCall(), count > 0) << count;
    }
}

TEST_F(CallListTest, StateChangesUpdateTheListedCallWithoutDuplicates)
{
    const MRXVoIPCallPtr listed = calls.createCall(sipCall("3", 1));
    ASSERT_NE(listed, nullptr);
    listed->isCallMute = true;
    listed->holdState = 1;

    for (const int state : {3, 4, 5}) {
        EXPECT_EQ(calls.updateCallStateFromCall(sipCall("3", state)), listed);
        EXPECT_EQ(calls.createCall(sipCall("3", state)), nullptr);
    }
    EXPECT_EQ(calls.calls().size(), 1);
    EXPECT_EQ(listed->state, 5);
    EXPECT_EQ(listed->stateText, "STATE5");
    EXPECT_TRUE(listed->isCallMute);
    EXPECT_EQ(listed->holdState, 1);
    EXPECT_TRUE(calls.doWeHaveAnyConfirmedCall());

    calls.removeCallWithCallId("3");
    EXPECT_EQ(calls.getCurrentCall(), nullptr);
    EXPECT_FALSE(calls.doWeHaveAnyConfirmedCall());
}

TEST_F(CallListTest, CallIdLookUpTreatsStarAndQuestionMarkAsWildcards)
{
    calls.updateCallStateFromCall(sipCall("12", 1));
    calls.updateCallStateFromCall(sipCall("305", 1));
    const std::pair<const char *, const char *> cases[]
        = {{"12", "12"},  {"305", "305"}, {"*", "12"},   {"3?5", "305"}, {"?", nullptr},
           {"*5", "305"}, {"1", nullptr}, {"3*", "305"}, {"", nullptr},  {"1*2*", "12"}};
    for (const auto &[pattern, found] : cases) {
        const MRXVoIPCallPtr call = calls.callWithCallId(QString::fromLatin1(pattern));
        EXPECT_EQ(call ? call->callId : QString(), QString::fromLatin1(found)) << pattern;
    }
    EXPECT_EQ(calls.callWithCallId(QString()), nullptr);
}

TEST_F(CallListTest, MakeCallListsAPlacedCall)
{
    LogCapture log;
    sip.placement = callInfo(3, 1);
    auto entry = std::make_shared<User>();
    entry->displayName = QStringLiteral("Reception");
    EXPECT_EQ(calls.makeCall("1001", entry), CallStartRefusal::None);
    ASSERT_NE(calls.getCurrentCall(), nullptr);
    EXPECT_EQ(calls.getCurrentCall()->callId, "3");
    EXPECT_EQ(calls.getCurrentCall()->chosenEntry, entry) << "the call keeps the entry it was started from";
    EXPECT_TRUE(log.contains("Make Call to 1001"));

    EXPECT_EQ(calls.makeCall("1002"), CallStartRefusal::CallPresent);
    EXPECT_EQ(sip.requests, QStringList{"makeCall 1001"});
}

TEST_F(CallListTest, MakeCallRefusals)
{
    struct Case {
        const char *name;
        QString number;
        CallStartRefusal signIn;
        const char *errorLine;
        CallStartRefusal refusal;
    };
    const Case cases[]
        = {{"no number", QString(), CallStartRefusal::None, "Invalid or No extension to call ",
            CallStartRefusal::InvalidNumber},
           {"empty number", "", CallStartRefusal::None, "Invalid or No extension to call ",
            CallStartRefusal::InvalidNumber},
           {"reconnecting", "1001", CallStartRefusal::Reconnecting, nullptr, CallStartRefusal::Reconnecting},
           {"waiting to retry", "1001", CallStartRefusal::WaitingToRetry, nullptr, CallStartRefusal::WaitingToRetry},
           {"signed out", "1001", CallStartRefusal::NotSignedIn, nullptr, CallStartRefusal::NotSignedIn}};
    for (const Case &c : cases) {
        LogCapture log;
        signInRefusal = c.signIn;
        EXPECT_EQ(calls.makeCall(c.number), c.refusal) << c.name;
        EXPECT_TRUE(sip.requests.isEmpty()) << c.name;
        EXPECT_FALSE(calls.doWeHaveAnyOngoingCall()) << c.name;
        if (c.errorLine)
            EXPECT_TRUE(log.contains(c.errorLine)) << c.name;
        else
            EXPECT_FALSE(log.contains("Invalid or No extension")) << c.name;
    }
}

TEST_F(CallListTest, FailedPlacementIsReportedEndedAndLeavesTheListUsable)
{
    calls.makeCall("1001");
    EXPECT_FALSE(calls.doWeHaveAnyOngoingCall());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !coordinator.events.isEmpty(); }, 5000));
    EXPECT_EQ(coordinator.events, QStringList{"update -1 6"});

    // The coordinator drops an ended call from the list.
    calls.removeCallWithCallId("-1");
    sip.placement = callInfo(4, 1);
    calls.makeCall("1001");
    EXPECT_EQ(sip.requests, (QStringList{"makeCall 1001", "makeCall 1001"}));
    EXPECT_EQ(calls.getCurrentCall()->callId, "4");
}

TEST_F(CallListTest, EndAllCallsHangsUpEveryListedCall)
{
    calls.updateCallStateFromCall(sipCall("3", 5));
    calls.updateCallStateFromCall(sipCall("4", 2));
    calls.endAllCalls();
    EXPECT_EQ(sip.requests, (QStringList{"hangUp 3", "stopMedia 3", "hangUp 4", "stopMedia 4"}));
}

TEST_F(CallListTest, IncomingCallIsMarkedMissedAndPresented)
{
    callManager.didRecieveIncomingCall(callInfo(7, 3));
    EXPECT_TRUE(callState.isMissedCall());
    EXPECT_EQ(coordinator.events, QStringList{"present 7 2"});
    EXPECT_EQ(calls.getCurrentCall()->callId, "7");

    stateManager.didRecieveIncomingCall(sipCall("8", 2));
    EXPECT_EQ(coordinator.events.last(), "present none");
}

TEST_F(CallListTest, StateChangeOfAnUnknownCallListsIt)
{
    LogCapture log;
    stateManager.callStateChangedForCall(sipCall("5", 3));
    EXPECT_EQ(coordinator.events, QStringList{"update 5 3"});
    EXPECT_EQ(calls.calls().size(), 1);
    EXPECT_TRUE(log.contains("call state:  STATE3"));

    stateManager.callStateChangedForCall(nullptr);
    EXPECT_TRUE(log.contains("No existing call"));
    EXPECT_EQ(coordinator.events.size(), 1);
}

TEST_F(CallListTest, ReportsAndTransferResultsReachTheCoordinator)
{
    stateManager.shouldUpdateCallStatistics(MRXCallStatistics(CallStatisticsDictionary{{"CallTime", "7"}}));
    stateManager.shouldUpdateCallTime("00:07");
    stateManager.didSucceedToTransferCall();
    stateManager.didFailToTransferCallWithError(Error{"com.telvooffice.sip", 503, "Service Unavailable", {}});
    EXPECT_EQ(coordinator.events,
              (QStringList{"statistics 00:07", "time 00:07", "toast " + StringTable::text("transfer_successful"),
                           "toast Transfer failed."}));
}

TEST_F(CallActionTest, ActionsWithoutACallOnlyLogTheirError)
{
    const std::pair<void (MRXCallActionManager::*)(), const char *> cases[]
        = {{&MRXCallActionManager::acceptCall, "No call exists to accept"},
           {&MRXCallActionManager::rejectCall, "No call exists to reject"},
           {&MRXCallActionManager::dropCall, "No call exists to drop"},
           {&MRXCallActionManager::muteCall, "No call exists to toggle Mute"},
           {&MRXCallActionManager::holdCall, "No call exists to toggle Hold"}};
    LogCapture log;
    for (const auto &[action, line] : cases) {
        (actions.*action)();
        EXPECT_TRUE(log.contains(line)) << line;
    }
    actions.transferCallToNumber("1003");
    EXPECT_TRUE(log.contains("No call exists to transfer"));
    EXPECT_TRUE(sip.requests.isEmpty());
    EXPECT_TRUE(contacts.getSavedContacts().isEmpty());
}

TEST_F(CallActionTest, AcceptAndRejectWriteAnIncomingHistoryEntry)
{
    const std::pair<void (MRXCallActionManager::*)(), const char *> cases[]
        = {{&MRXCallActionManager::acceptCall, "answer 7"}, {&MRXCallActionManager::rejectCall, "deny 7"}};
    for (const auto &[action, request] : cases) {
        contacts.clearAllSavedContacts();
        calls.clearAllCalls();
        sip.requests.clear();
        callManager.didRecieveIncomingCall(callInfo(7, 2));
        ASSERT_TRUE(callState.isMissedCall()) << request;

        (actions.*action)();
        EXPECT_EQ(sip.requests, QStringList{request});
        EXPECT_FALSE(callState.isMissedCall()) << request;
        ASSERT_EQ(contacts.getSavedContacts().size(), 1) << request;
        EXPECT_EQ(contacts.getSavedContacts().first()->callType, "incoming");
        EXPECT_EQ(contacts.getSavedContacts().first()->extension, "1001");
        callManager.callStateChangedForCall(callInfo(7, 6));
    }
}

TEST_F(CallActionTest, InCallActionsGoToTheCurrentCall)
{
    sip.placement = callInfo(3, 5);
    calls.makeCall("1001");
    actions.muteCall();
    actions.holdCall();
    actions.transferCallToNumber("1003");
    actions.dropCall();
    EXPECT_EQ(sip.requests,
              (QStringList{"makeCall 1001", "mute 3", "hold 3", "transfer 1003 3", "hangUp 3", "stopMedia 3"}));
    EXPECT_EQ(calls.getCurrentCall()->muteState, 1);
    EXPECT_EQ(calls.getCurrentCall()->holdState, 1);
}

TEST_F(CallActionTest, OneStatisticsWindowUntilTheCallScreenGoes)
{
    actions.startGatheringStatisticsAndShowWindow(false);
    EXPECT_TRUE(windows.events.isEmpty());

    actions.startGatheringStatisticsAndShowWindow(true);
    actions.startGatheringStatisticsAndShowWindow(true);
    EXPECT_EQ(windows.events, (QStringList{"create", "show", "show"}));

    NotificationCenter::defaultCenter().post(MRXCallActionManager::kClearStatisticsWindowNotification);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !actions.hasStatisticsWindow(); }, 5000));
    EXPECT_EQ(windows.events.last(), "close");

    actions.startGatheringStatisticsAndShowWindow(true);
    EXPECT_EQ(windows.events.mid(4), (QStringList{"create", "show"}));
}
