/*
 * Drives the dial pad tab in the test window: keys and typed digits, editing with backspace and
 * clear-all, redialing, guarded call starts, and which tab item shows during a call. The fixture
 * removes the stored last-dialled number so each test starts without one, and activates the window
 * so typed keys reach the focused widget. What was dialled shows in the fake SIP side's requests,
 * with blanks and brackets dropped.
 */
#include "CallsTestBench.h"

#include "base/StringTable.h"
#include "base/UserDefaults.h"
#include "support/CaseName.h"
#include "support/KeyTags.h"
#include "ui/calls/DialKeypad.h"
#include "ui/calls/MRXMidCallViewController.h"

#include <QApplication>

namespace {

class DialPadTest : public CallsTestBench {
protected:
    DialPadTest()
    {
        UserDefaults::remove(MRXCallCoordinatingController::kLastDialedNumberKey);
        window.activateWindow();
    }

    void pressKeys(const QList<int> &tags)
    {
        for (const int tag : tags)
            QTest::mouseClick(dialPad->keypad()->keyForTag(tag), Qt::LeftButton);
    }
};

TEST_F(DialPadTest, KeysPlayTheirTonesAndBackspaceAndClearAllEdit)
{
    // Each key click adds its digit to the field and plays its tone, in order.
    pressKeys({KeyTag1, KeyTag2, KeyTag3});
    EXPECT_EQ(tones, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(dialPad->dialedNumber(), "123");

    // The clear button removes one character. Both clear buttons stay visible while any text
    // remains, and clear-all empties the field and hides them both.
    QTest::mouseClick(dialPad->clearButton(), Qt::LeftButton);
    EXPECT_EQ(dialPad->dialTextField()->text(), "12");
    EXPECT_EQ(dialPad->dialedNumber(), "12");
    EXPECT_TRUE(dialPad->clearButton()->isVisible());
    EXPECT_TRUE(dialPad->clearAllButton()->isVisible());

    QTest::mouseClick(dialPad->clearAllButton(), Qt::LeftButton);
    EXPECT_EQ(dialPad->dialedNumber(), "");
    EXPECT_FALSE(dialPad->clearButton()->isVisible());
    EXPECT_FALSE(dialPad->clearAllButton()->isVisible());
}

// The keys stay where they are while the clear buttons come and go with the first digit and the
// last one.
TEST_F(DialPadTest, TheKeysKeepTheirPlaceAsTheNumberIsTypedAndCleared)
{
    const auto keyPlaces = [&] {
        // Processes pending events first, so the layout changes from a clear button showing or
        // hiding are applied before the keys' places are read in window coordinates.
        QCoreApplication::processEvents();
        QList<QRect> places;
        for (const int tag : {KeyTag1, KeyTag5, KeyTag0})
            places << QRect(dialPad->keypad()->keyForTag(tag)->mapTo(&window, QPoint(0, 0)),
                            dialPad->keypad()->keyForTag(tag)->size());
        return places;
    };
    const QList<QRect> empty = keyPlaces();
    pressKeys({KeyTag1});
    EXPECT_EQ(keyPlaces(), empty) << "after the first digit";
    QTest::mouseClick(dialPad->clearAllButton(), Qt::LeftButton);
    EXPECT_EQ(keyPlaces(), empty) << "after clearing";
}

TEST_F(DialPadTest, BackspaceDeletesBeforeTheCaretAndKeepsIt)
{
    dialPad->dialTextField()->setText(QStringLiteral("12345"));
    // The caret sits between "12" and "345". Backspace removes the "2", giving "1345", and the
    // caret moves back one place to 1.
    dialPad->dialTextField()->setCursorPosition(2);
    dialPad->clearCurrentCharacter();
    EXPECT_EQ(dialPad->dialedNumber(), "1345");
    EXPECT_EQ(dialPad->dialTextField()->cursorPosition(), 1);
}

TEST_F(DialPadTest, TypedDigitsGoIntoTheFieldAndEnterDials)
{
    // The SIP side accepts the placement, so Return leads to "makeCall 2001".
    sip.placement = callInfo(kCallId, 1);
    QTest::keyClicks(dialPad->dialTextField(), QStringLiteral("2001"));
    EXPECT_EQ(dialPad->dialedNumber(), "2001");
    QTest::keyClick(dialPad->dialTextField(), Qt::Key_Return);
    EXPECT_EQ(sip.requests, QStringList{"makeCall 2001"});
    EXPECT_EQ(dialPad->dialedNumber(), "") << "cleared after the hand-over";
}

TEST_F(DialPadTest, KeysTypedOnAKeypadButtonReachTheFieldWithTheirTone)
{
    // Keys typed while the call button has focus still reach the field, each with its tone.
    dialPad->callButton()->setFocus();
    QTest::keyClicks(dialPad->callButton(), QStringLiteral("5#"));
    EXPECT_EQ(dialPad->dialedNumber(), "5#");
    EXPECT_EQ(tones, (QStringList{"5", "#"}));
}

TEST_F(DialPadTest, EmptyFieldRedialsTheLastNumberInTwoPresses)
{
    // With the field empty, the first press only fills in the stored number. The second press
    // dials it with blanks and brackets dropped: "(030) 1234" becomes "0301234".
    UserDefaults::setValue(MRXCallCoordinatingController::kLastDialedNumberKey, QStringLiteral("(030) 1234"));
    sip.placement = callInfo(kCallId, 1);

    QTest::mouseClick(dialPad->callButton(), Qt::LeftButton);
    EXPECT_EQ(dialPad->dialTextField()->text(), "(030) 1234");
    EXPECT_TRUE(sip.requests.isEmpty());

    QTest::mouseClick(dialPad->callButton(), Qt::LeftButton);
    EXPECT_EQ(sip.requests, QStringList{"makeCall 0301234"});
}

TEST_F(DialPadTest, EmptyFieldWithoutALastNumberSaysSo)
{
    // No last number is stored, because the fixture removed it, so the press only shows a toast
    // and records nothing in history.
    QTest::mouseClick(dialPad->callButton(), Qt::LeftButton);
    EXPECT_EQ(root.toasts, QStringList{StringTable::text("cannot_call_empty_number")});
    EXPECT_TRUE(historyTypes().isEmpty());
}

TEST_F(DialPadTest, APastedNumberKeepsItsBlanksAndIsDialledWithout)
{
    dial(QStringLiteral("+49 30 1234"));
    // The number is dialled without its blanks, while the saved history entry keeps it as entered.
    EXPECT_EQ(sip.requests, QStringList{"makeCall +49301234"});
    EXPECT_EQ(contacts.getSavedContacts().front()->extension, "+49 30 1234");
}

struct GuardCase {
    const char *what;
    bool network;
    bool callExists;
    bool signedIn;
    QStringList requests;
    QStringList toasts;
};

class GuardedStartTest : public DialPadTest, public ::testing::WithParamInterface<GuardCase> { };

TEST_P(GuardedStartTest, StartsACallOnlyWhenEverythingAllowsIt)
{
    const GuardCase &c = GetParam();
    // Incoming call 3 makes a call exist. Its requests are cleared so only the dial's own requests
    // are compared.
    if (c.callExists) {
        incomingCall(3);
        sip.requests.clear();
    }
    // With no network the start is refused silently. Only the existing-call and sign-in cases show
    // a toast.
    networkUp = c.network;
    if (!c.signedIn)
        signInRefusal = CallStartRefusal::NotSignedIn;
    dial(QStringLiteral("1001"));
    EXPECT_EQ(sip.requests, c.requests);
    EXPECT_EQ(root.toasts, c.toasts);
}

INSTANTIATE_TEST_SUITE_P(
    Guards, GuardedStartTest,
    ::testing::Values(
        GuardCase{"Allowed", true, false, true, {"makeCall 1001"}, {}},
        GuardCase{"NoNetworkIsSilent", false, false, true, {}, {}},
        GuardCase{"ACallExists", true, true, true, {}, {StringTable::text("already_in_call")}},
        GuardCase{"NotSignedInSaysSo", true, false, false, {}, {StringTable::text("please_login_to_manage_calls")}}),
    CaseName());

TEST_F(DialPadTest, TheVoicemailButtonStartsThroughTheSameGuard)
{
    sip.placement = callInfo(kCallId, 1);
    // The first voicemail call is placed. The second is refused for the call now present, with the
    // same toast as a dial-pad start.
    callStarter.didInitiateCallToNumber(QStringLiteral("*97"), contacts.getContactForExtension(QStringLiteral("*97")));
    EXPECT_EQ(sip.requests, QStringList{"makeCall *97"});
    callStarter.didInitiateCallToNumber(QStringLiteral("*97"), nullptr);
    EXPECT_EQ(root.toasts, QStringList{StringTable::text("already_in_call")});
}

TEST_F(DialPadTest, TheTabShowsTheCallWhileThereIsOneAndTheKeypadAfter)
{
    EXPECT_EQ(dialPadTab->selectedItem(), MRXDialPadBaseViewController::KeypadItem);
    EXPECT_FALSE(dialPadTab->activeCallButton()->isVisible());

    connectOutgoingCall();
    EXPECT_EQ(dialPadTab->selectedItem(), MRXDialPadBaseViewController::ActiveCallItem);
    EXPECT_TRUE(dialPadTab->activeCallButton()->isVisible());
    // During a call the user can switch the tab back to the keypad.
    QTest::mouseClick(dialPadTab->dialpadButton(), Qt::LeftButton);
    EXPECT_EQ(dialPadTab->selectedItem(), MRXDialPadBaseViewController::KeypadItem);

    // Hiding and showing the tab again selects the active call, because a call is still present.
    dialPadTab->hide();
    dialPadTab->show();
    EXPECT_EQ(dialPadTab->selectedItem(), MRXDialPadBaseViewController::ActiveCallItem)
        << "opening the tab shows the call";

    // State 6 with status 200 ends the call. The tab returns to the keypad, the mid-call screen
    // goes, and the view coordinator holds no screen.
    callState(6, 200); // the far end hangs up
    EXPECT_EQ(dialPadTab->selectedItem(), MRXDialPadBaseViewController::KeypadItem);
    ASSERT_TRUE(QTest::qWaitFor([&] { return midCallScreen() == nullptr; }));
    EXPECT_EQ(callViewCoordinator.currentViewController(), nullptr);
}

TEST_F(DialPadTest, EveryControlIsNamedForScreenReaders)
{
    // Lists the object names of buttons and line edits whose accessible name is empty, so a
    // failure shows which controls lack one.
    EXPECT_EQ(unnamedControls(), QStringList());
}

} // namespace
