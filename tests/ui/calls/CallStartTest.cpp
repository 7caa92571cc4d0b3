/*
 * Checks how a call start behaves when something refuses it, how the outgoing screen is cancelled,
 * whose name an outgoing call shows, and how a network loss ends a connected call, all over
 * CallsTestBench's fake SIP side. A refusal comes from the bench's signInRefusal field, from a
 * call already in the call list, or from the call manager still holding a call. Each refusal is
 * expected to leave no overlay screen, one toast, no SIP requests and no history. The two
 * parameterised suites run one test body over a table of cases named by CaseName.
 */
#include "CallsTestBench.h"

#include "base/StringTable.h"
#include "support/CaseName.h"
#include "ui/calls/MRXMidCallViewController.h"
#include "ui/calls/MRXOutgoingCallViewController.h"

#include <QAccessible>
#include <QLabel>

namespace {

QString text(const char *key)
{
    // Looks up a string-table key, so expectations compare with the text the screens and toasts
    // show rather than with raw keys.
    return StringTable::text(QLatin1String(key));
}

class CallStartTest : public CallsTestBench {
protected:
    // Builds a bare entry with only a name and an extension, standing for the entry the user
    // picked, apart from any directory contact.
    static UserPtr entryNamed(const QString &name, const QString &number)
    {
        auto entry = std::make_shared<User>();
        entry->displayName = name;
        entry->extension = number;
        return entry;
    }

    MRXOutgoingCallViewController *outgoingScreen() const
    {
        return qobject_cast<MRXOutgoingCallViewController *>(overlayScreen());
    }
};

struct RefusalCase {
    const char *what;
    // Copied into the bench's signInRefusal before the call is clicked.
    CallStartRefusal signIn;
    // When true, call 9 in state 5 is placed in the call list first, so the start is refused for
    // the call already present.
    bool callPresent;
    // String-table key of the single toast expected.
    const char *toastKey;
};

class RefusedStartTest : public CallStartTest, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(RefusedStartTest, ShowsWhyAndNoScreenAndTheNextIncomingCallShowsItsOwn)
{
    const RefusalCase &c = GetParam();
    if (c.callPresent) {
        auto present = std::make_shared<MRXCall>();
        present->callId = QStringLiteral("9");
        present->state = 5;
        // The call goes straight into the call list without any SIP request, so the request list
        // stays empty for the check below.
        calls.updateCallStateFromCall(present);
    }
    signInRefusal = c.signIn;

    clickCall(QStringLiteral("1001"));

    EXPECT_EQ(overlayScreen(), nullptr) << "no call screen for a call that cannot start";
    EXPECT_EQ(root.toasts, QStringList{text(c.toastKey)});
    EXPECT_TRUE(sip.requests.isEmpty()) << sip.requests.join(", ").toStdString();
    EXPECT_TRUE(historyTypes().isEmpty()) << "nothing was called";
    // The follow-up is skipped when a call is present, since call 9 stays in the list.
    if (c.callPresent)
        return;

    // With the refusal lifted, incoming call 7 must get its own screen and ring tone. This shows
    // that the refused start left nothing behind that holds back the next call.
    signInRefusal = CallStartRefusal::None;
    incomingCall();
    auto *screen = overlayScreen();
    ASSERT_NE(screen, nullptr) << "the incoming call's screen is not held back";
    EXPECT_TRUE(ringTone.playing);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedStartTest,
    ::testing::Values(RefusalCase{"Reconnecting", CallStartRefusal::Reconnecting, false, "call_refused_reconnecting"},
                      RefusalCase{"WaitingToRetry", CallStartRefusal::WaitingToRetry, false,
                                  "call_refused_waiting_to_retry"},
                      RefusalCase{"NotSignedIn", CallStartRefusal::NotSignedIn, false, "please_login_to_manage_calls"},
                      RefusalCase{"CallAlreadyPresent", CallStartRefusal::None, true, "already_in_call"}),
    CaseName());

TEST_F(CallStartTest, AStartRefusedBelowTheCallListShowsNoScreen)
{
    // The call manager still holds a call the list has forgotten: it places nothing.
    sip.placement = callInfo(kCallId, 1);
    callManager.makeCall(QStringLiteral("1009"));
    // Clears that placement's requests, so the check below sees only what the coordinator's
    // attempt sends.
    sip.requests.clear();

    coordinator.initiateOutgoingCallWithContact(nullptr, QStringLiteral("1001"), QStringLiteral("outgoing"));

    EXPECT_EQ(overlayScreen(), nullptr);
    EXPECT_EQ(root.toasts, QStringList{text("already_in_call")});
    EXPECT_TRUE(sip.requests.isEmpty());
}

TEST_F(CallStartTest, CancelRemovesTheOutgoingScreenWithOrWithoutACall)
{
    const struct {
        const char *what;
        bool placed;
        QStringList requests;
    } cases[] = {{"a call being placed", true, {"hangUp 7", "stopMedia 7"}}, {"no call at all", false, {}}};
    for (const auto &c : cases) {
        sip.requests.clear();
        if (c.placed)
            dial(QStringLiteral("1001"));
        else
            overlay.showOutgoingCallScreenForContact(nullptr, QStringLiteral("1001"));
        MRXOutgoingCallViewController *screen = outgoingScreen();
        ASSERT_NE(screen, nullptr) << c.what;
        // Cleared again after the screen shows, so "makeCall 1001" from dialling is not counted
        // against the cancel.
        sip.requests.clear();

        QTest::mouseClick(screen->dropButton(), Qt::LeftButton);

        EXPECT_EQ(overlayScreen(), nullptr) << c.what;
        EXPECT_EQ(sip.requests, c.requests) << c.what;
        EXPECT_TRUE(calls.calls().isEmpty()) << c.what;
    }
}

TEST_F(CallStartTest, TheChosenEntryNamesTheCallEvenWhenAContactSharesItsNumber)
{
    loadDirectory(); // Bob Baker has 1001
    sip.placement = callInfo(kCallId, 1);
    // Calls 1001 through an entry named "Reception". That name must win over Bob Baker, the
    // directory contact with the same number, on the screen and in the saved history.
    callStarter.didInitiateCallToNumber(QStringLiteral("1001"), entryNamed(QStringLiteral("Reception"), "1001"));

    MRXOutgoingCallViewController *screen = outgoingScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->callerName()->text(), "Reception");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(screen->callerName())->text(QAccessible::Name), "Reception")
        << "read out with the field";
    EXPECT_EQ(screen->callerExtension()->text(), "1001");
    ASSERT_FALSE(contacts.getSavedContacts().isEmpty());
    EXPECT_EQ(contacts.getSavedContacts().front()->displayName, "Reception");
    EXPECT_EQ(contacts.getSavedContacts().front()->callType, "outgoing");

    // States 3 and then 5 connect the call, and the mid-call screen keeps the chosen name.
    callState(3);
    callState(5);
    auto *midCall = qobject_cast<MRXMidCallViewController *>(midCallScreen());
    ASSERT_NE(midCall, nullptr);
    EXPECT_EQ(midCall->callerName()->text(), "Reception");
}

struct NetworkLossCase {
    const char *what;
    bool endReported; // whether the SIP side's end report still reaches the call list
};

class NetworkLossInACallTest : public CallStartTest, public ::testing::WithParamInterface<NetworkLossCase> { };

TEST_P(NetworkLossInACallTest, EndsTheCallHereWithItsScreensAndHistory)
{
    connectOutgoingCall();
    // Opens the statistics window, so the test can check that a local end closes it.
    actions.startGatheringStatisticsAndShowWindow(true);
    ASSERT_TRUE(actions.hasStatisticsWindow());
    ASSERT_NE(midCallScreen(), nullptr);
    const int restoredBefore = restoredTabs;
    if (!GetParam().endReported)
        callManager.setCallManagerDelegate(nullptr);

    // Sets networkUp to false and posts the network monitor's state-change notification.
    networkGoes();

    EXPECT_TRUE(sip.requests.contains("hangUp 7")) << sip.requests.join(", ").toStdString();
    EXPECT_TRUE(calls.calls().isEmpty());
    EXPECT_EQ(midCallScreen(), nullptr) << "the mid-call screen is gone";
    EXPECT_EQ(dialPadTab->selectedItem(), MRXDialPadBaseViewController::KeypadItem);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !actions.hasStatisticsWindow(); })) << "the statistics window closed";
    EXPECT_EQ(historyTypes(), QStringList{"outgoing"});
    EXPECT_EQ(historyUpdates, 1) << "Recents reloads with the call";
    EXPECT_EQ(restoredTabs, restoredBefore + 1) << "back to the user's tab";
    EXPECT_TRUE(root.toasts.isEmpty()) << "a local end is no error";

    // With the network back, a new dial must reach the SIP side, showing the ended call left
    // nothing in place.
    networkUp = true;
    dial(QStringLiteral("1002"));
    EXPECT_TRUE(sip.requests.contains("makeCall 1002")) << "nothing blocks the next call";
}

INSTANTIATE_TEST_SUITE_P(EndReports, NetworkLossInACallTest,
                         ::testing::Values(NetworkLossCase{"Reported", true}, NetworkLossCase{"NeverReported", false}),
                         CaseName());

} // namespace
