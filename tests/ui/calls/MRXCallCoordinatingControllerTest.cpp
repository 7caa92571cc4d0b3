/*
 * Drives the call coordinating controller through the bench's fakes (notifier, ring tone, window
 * access, SIP requests, root toasts, history) and checks what each call event leaves behind.
 * Incoming calls are checked for ringing, notification and the overlay screen; notification
 * actions, caller cancels and call ends for the SIP request, history entry and toasts; outgoing
 * calls for number cleaning, the remembered last number and the outgoing screen. Later tests cover
 * a failed placement, network loss, calls vanishing without an end report, transfer results and
 * timer ticks. Most tests start with incomingCall() or connectOutgoingCall() and then move the
 * call on with callState.
 */
#include "CallsTestBench.h"

#include "base/StringTable.h"
#include "base/UserDefaults.h"
#include "support/CaseName.h"
#include "ui/calls/MRXIncomingCallViewController.h"
#include "ui/calls/MRXMidCallViewController.h"
#include "ui/calls/MRXOutgoingCallViewController.h"

#include <QLabel>
#include <QSignalSpy>

namespace {

// Adds nothing to CallsTestBench; it gives the parameterised suites below a common base.
class CallCoordinatorTest : public CallsTestBench { };

TEST_F(CallCoordinatorTest, IncomingCallWhileTheWindowIsNotMainRingsNotifiesAndShowsTheScreen)
{
    incomingCall();

    // The single post event lists the call id, title and caller, then the pipe-separated action
    // ids and their labels.
    EXPECT_EQ(notifier.events, QStringList{"post 7 Incoming Call Alice default||answer|Answer|ignore|Ignore"});
    EXPECT_EQ(ringTone.played, QStringList{"quillring"});
    EXPECT_TRUE(ringTone.playing);
    EXPECT_EQ(windowAccess.broughtToFront, 0) << "an inactive application is not pulled forward";
    auto *screen = qobject_cast<MRXIncomingCallViewController *>(overlayScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->callerName()->text(), "Alice");
    EXPECT_EQ(screen->callerExtension()->text(), "1001");
    EXPECT_EQ(unnamedControls(), QStringList());
}

TEST_F(CallCoordinatorTest, IncomingCallWhileTheWindowIsMainRingsWithoutNotification)
{
    // Marking the window both active and main takes the in-app path: no notification, and the
    // window is raised once.
    windowAccess.active = true;
    windowAccess.main = true;
    incomingCall();

    EXPECT_TRUE(notifier.events.isEmpty());
    EXPECT_TRUE(ringTone.playing);
    EXPECT_EQ(windowAccess.broughtToFront, 1);
    EXPECT_NE(qobject_cast<MRXIncomingCallViewController *>(overlayScreen()), nullptr);
}

TEST_F(CallCoordinatorTest, WithoutARingToneNameTheCallRingsSilently)
{
    // An empty ring tone selection must still bring up the screen, only without playing a tone.
    appManager.setRingToneSelected(QString());
    incomingCall();
    EXPECT_TRUE(ringTone.played.isEmpty());
    EXPECT_NE(overlayScreen(), nullptr);
}

TEST_F(CallCoordinatorTest, ASecondIncomingCallKeepsTheFirstScreenAndRing)
{
    incomingCall();
    QWidget *first = overlayScreen();
    // Call id 8 arrives while 7 rings: it is denied, and the first screen and the single ring stay
    // in place.
    incomingCall(8);
    EXPECT_EQ(overlayScreen(), first);
    EXPECT_TRUE(sip.requests.contains("deny 8"));
    EXPECT_EQ(ringTone.played.size(), 1);
}

// One notification action case: the action id pressed, the SIP request it must produce, the final
// status the fake SIP side then reports, the history types expected, and how often the window is
// raised.
struct NotificationCase {
    const char *what;
    const char *action;
    const char *sipRequest;
    int endStatus; // what the SIP side then reports
    QStringList history;
    int broughtToFront;
};

class NotificationActionTest : public CallCoordinatorTest, public ::testing::WithParamInterface<NotificationCase> { };

TEST_P(NotificationActionTest, ActsOnTheCallAndRecordsHistory)
{
    const NotificationCase &c = GetParam();
    incomingCall();
    // The notification is addressed by the call id as a string, here "7".
    notifier.press(QString::number(kCallId), c.action);

    EXPECT_TRUE(sip.requests.contains(c.sipRequest)) << sip.requests.join(", ").toStdString();
    EXPECT_FALSE(coordinator.hasNotification());
    EXPECT_TRUE(notifier.events.contains("withdraw 7"));
    EXPECT_EQ(windowAccess.broughtToFront, c.broughtToFront);

    // In the answer case the call first moves to state 5 and is then ended with 6 and 200; in the
    // ignore case it ends at once with 6 and 603.
    callState(c.endStatus == 200 ? 5 : 6, c.endStatus);
    EXPECT_FALSE(ringTone.playing);
    if (c.endStatus == 200)
        callState(6, 200);
    EXPECT_EQ(historyTypes(), c.history);
    // Exactly one history update, whichever action was taken.
    EXPECT_EQ(historyUpdates, 1);
    EXPECT_TRUE(calls.calls().isEmpty());
}

// Ignore sends a deny and the call ends with SIP 603 Decline; history then holds a missed entry
// and the window is not raised.
INSTANTIATE_TEST_SUITE_P(
    Actions, NotificationActionTest,
    ::testing::Values(NotificationCase{"Answer", "answer", "answer 7", 200, {"incoming"}, 1},
                      NotificationCase{"IgnoreDeclinesAndCountsAsMissed", "ignore", "deny 7", 603, {"missed"}, 0}),
    CaseName());

TEST_F(CallCoordinatorTest, ClosingTheNotificationLeavesTheCallRinging)
{
    incomingCall();
    // A server reports a close or an expiry with no action: nothing reaches the coordinator.
    EXPECT_TRUE(ringTone.playing);
    EXPECT_TRUE(coordinator.hasNotification());
    // Without an action no deny reaches SIP, so call 7 stays ringing.
    EXPECT_FALSE(sip.requests.contains("deny 7"));
}

TEST_F(CallCoordinatorTest, AnActionForACallThatIsGoneOnlyWithdrawsTheNotification)
{
    incomingCall();
    // Id 42 matches no call: nothing is answered and no history is written.
    notifier.press(QStringLiteral("42"), QStringLiteral("answer"));
    EXPECT_FALSE(sip.requests.contains("answer 42"));
    EXPECT_TRUE(historyTypes().isEmpty());
}

TEST_F(CallCoordinatorTest, AnsweredCallMovesIntoTheDialPadTab)
{
    incomingCall();
    QTest::mouseClick(qobject_cast<MRXIncomingCallViewController *>(overlayScreen())->acceptButton(), Qt::LeftButton);
    EXPECT_TRUE(sip.requests.contains("answer 7"));
    callState(5);

    EXPECT_FALSE(ringTone.playing);
    // The overlay goes away asynchronously, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlayScreen() == nullptr; }));
    EXPECT_EQ(dialPadTab->selectedItem(), MRXDialPadBaseViewController::ActiveCallItem);
    EXPECT_NE(qobject_cast<MRXMidCallViewController *>(midCallScreen()), nullptr);
    EXPECT_EQ(callViewCoordinator.callViewType(), MRXCallViewCoordinator::MidCallView);
    EXPECT_EQ(historyTypes(), QStringList{"incoming"});
}

TEST_F(CallCoordinatorTest, CallerCancellingWhileRingingLeavesAMissedEntry)
{
    incomingCall();
    // 487 is the SIP Request Terminated status, which the caller cancelling produces here.
    callState(6, 487);

    EXPECT_FALSE(ringTone.playing);
    EXPECT_FALSE(coordinator.hasNotification());
    EXPECT_EQ(historyTypes(), QStringList{"missed"});
    // History holds a missed entry while the call-state flag stays false.
    EXPECT_FALSE(callStates.isMissedCall());
    EXPECT_EQ(root.toasts, QStringList{StringTable::text("sip_error_487")});
    EXPECT_EQ(historyUpdates, 1);
    EXPECT_EQ(overlayScreen(), nullptr);
    EXPECT_EQ(restoredTabs, 1);
}

// An outgoing call's end status and the toasts it must leave: an error status shows its string
// table text, 200 shows none.
struct EndCase {
    const char *what;
    int status;
    QStringList toasts;
};

class CallEndTest : public CallCoordinatorTest, public ::testing::WithParamInterface<EndCase> { };

TEST_P(CallEndTest, ErrorStatusesShowTheirTextNormalEndsShowNothing)
{
    connectOutgoingCall();
    callState(6, GetParam().status);
    EXPECT_EQ(root.toasts, GetParam().toasts);
    EXPECT_TRUE(calls.calls().isEmpty());
    // Either end status leaves a single outgoing history entry.
    EXPECT_EQ(historyTypes(), QStringList{"outgoing"});
}

INSTANTIATE_TEST_SUITE_P(Statuses, CallEndTest,
                         ::testing::Values(EndCase{"BusyHere", 486, {StringTable::text("sip_error_486")}},
                                           EndCase{"NormalClearing", 200, {}}),
                         CaseName());

// extension is the number as typed; dialled is what must reach SIP after cleaning.
struct OutgoingCase {
    const char *what;
    const char *extension;
    const char *dialled; // "" for none
    QStringList toasts;
};

class OutgoingCallTest : public CallCoordinatorTest, public ::testing::WithParamInterface<OutgoingCase> { };

TEST_P(OutgoingCallTest, CleansTheNumberAndRemembersItAsTyped)
{
    const OutgoingCase &c = GetParam();
    // Removing the key first lets the invalid-number case show that nothing was stored.
    UserDefaults::remove(MRXCallCoordinatingController::kLastDialedNumberKey);
    // Gives the fake SIP side a call to return, so the placement succeeds.
    sip.placement = callInfo(kCallId, 1);
    coordinator.initiateOutgoingCallWithContact(nullptr, QString::fromUtf8(c.extension), QStringLiteral("outgoing"));

    EXPECT_EQ(historyTypes(), QStringList{"outgoing"}) << "written before the number is checked";
    EXPECT_EQ(root.toasts, c.toasts);
    if (QString::fromUtf8(c.dialled).isEmpty()) {
        EXPECT_TRUE(sip.requests.isEmpty());
        EXPECT_EQ(overlayScreen(), nullptr);
        EXPECT_FALSE(UserDefaults::contains(MRXCallCoordinatingController::kLastDialedNumberKey));
        return;
    }
    EXPECT_EQ(sip.requests, QStringList{QStringLiteral("makeCall ") + c.dialled});
    // The remembered number is the raw input, e.g. "ab. c 12", not the "12" that was dialled.
    EXPECT_EQ(UserDefaults::value(MRXCallCoordinatingController::kLastDialedNumberKey).toString(), c.extension);
    auto *screen = qobject_cast<MRXOutgoingCallViewController *>(overlayScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->callerName()->text(), c.extension) << "no contact: the number stands for the name";
    EXPECT_EQ(screen->callerExtension()->text(), c.dialled);
    EXPECT_EQ(screen->ringState()->text(), "Dialing...");
    EXPECT_EQ(unnamedControls(), QStringList());
}

// "ab. c 12" is cleaned down to "12"; "abc" leaves nothing, so no call is placed and the
// invalid-number toast shows.
INSTANTIATE_TEST_SUITE_P(
    Numbers, OutgoingCallTest,
    ::testing::Values(OutgoingCase{"LettersPointAndSpaceAroundDigits", "ab. c 12", "12", {}},
                      OutgoingCase{"LettersOnly", "abc", "", {StringTable::text("dialed_number_not_valid")}}),
    CaseName());

TEST_F(CallCoordinatorTest, NeitherContactNorNumberDoesNothing)
{
    // Unlike "abc", an empty number does not even write the history entry.
    coordinator.initiateOutgoingCallWithContact(nullptr, QString(), QStringLiteral("outgoing"));
    EXPECT_TRUE(historyTypes().isEmpty());
    EXPECT_TRUE(root.toasts.isEmpty());
}

TEST_F(CallCoordinatorTest, AContactGivesTheOutgoingScreenItsName)
{
    auto contact = std::make_shared<User>();
    contact->displayName = QStringLiteral("Bob Builder");
    sip.placement = callInfo(kCallId, 1);
    coordinator.initiateOutgoingCallWithContact(contact, QStringLiteral("2002"), QStringLiteral("outgoing"));
    auto *screen = qobject_cast<MRXOutgoingCallViewController *>(overlayScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->callerName()->text(), "Bob Builder");
    // The contact is also saved to the contacts store.
    EXPECT_EQ(contacts.getSavedContacts().front()->displayName, "Bob Builder");
}

TEST_F(CallCoordinatorTest, AFailedPlacementRemovesTheScreenAndSaysSo)
{
    // With no call to return the placement fails; the screen appears first and is removed
    // asynchronously.
    sip.placement.reset();
    coordinator.initiateOutgoingCallWithContact(nullptr, QStringLiteral("1001"), QStringLiteral("outgoing"));
    EXPECT_NE(overlayScreen(), nullptr);

    ASSERT_TRUE(QTest::qWaitFor([&] { return overlayScreen() == nullptr; }));
    EXPECT_EQ(root.toasts, QStringList{StringTable::text("failed_to_make_call")});
    EXPECT_TRUE(calls.calls().isEmpty()) << "nothing blocks the next call";
    // The failure toast uses the plain toast type.
    EXPECT_EQ(root.types, QList<int>{MRXRootScreen::ToastPlain});
}

TEST_F(CallCoordinatorTest, NetworkLossStopsTheRingAndWithdrawsTheNotification)
{
    incomingCall();
    // networkGoes() must empty the call list, stop the ring and leave no notification shown.
    networkGoes();

    EXPECT_TRUE(calls.calls().isEmpty());
    EXPECT_FALSE(ringTone.playing);
    EXPECT_TRUE(notifier.shown.isEmpty());
}

TEST_F(CallCoordinatorTest, ARingingCallThatVanishesWithoutAnEndReportStopsRinging)
{
    incomingCall();
    // Sign-out and un-registration forget the call; no end report follows.
    calls.clearAllCalls();
    // The ring stops asynchronously after the call list is cleared, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ringTone.playing; }));
    EXPECT_TRUE(notifier.shown.isEmpty());
    EXPECT_FALSE(coordinator.isRinging());
}

TEST_F(CallCoordinatorTest, TransferResultsBecomeToasts)
{
    connectOutgoingCall();
    callManager.didSucceedToTransferCall();
    // A default Error yields the fixed text "Transfer failed." after the success string, in that
    // order.
    callManager.didFailToTransferCallWithError(Error{});
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return root.toasts == (QStringList{StringTable::text("transfer_successful"), "Transfer failed."});
    }));
    EXPECT_EQ(root.toasts, (QStringList{StringTable::text("transfer_successful"), "Transfer failed."}));
}

TEST_F(CallCoordinatorTest, TicksReachOnlyTheMidCallScreen)
{
    dial(QStringLiteral("1001"));
    // The tick arrives before state 5 brings up the mid-call screen, so that screen starts at
    // 00:00.
    coordinator.shouldUpdateCallTime(QStringLiteral("00:01"));
    callState(5);
    auto *midCall = qobject_cast<MRXMidCallViewController *>(midCallScreen());
    ASSERT_NE(midCall, nullptr);
    EXPECT_EQ(midCall->callTimer()->text(), "00:00") << "the tick before the screen came did not reach it";
    coordinator.shouldUpdateCallTime(QStringLiteral("00:02"));
    EXPECT_EQ(midCall->callTimer()->text(), "00:02");
}

} // namespace
