/*
 * Drives the call screens as a keyboard or screen-reader user would. The fixture, built on
 * CallsTestBench, installs the accessible-control and Enter-presses-buttons hooks and makes the
 * test window active. Each test then sends real key events to whichever widget has focus, or fires
 * actions through the Qt accessibility interface. It checks the requests the fake SIP side
 * recorded, where focus sits and what is visible. Focus and visibility checks poll with
 * QTest::qWaitFor, so changes that land only after queued events are still seen.
 */
#include "CallsTestBench.h"

#include "base/StringTable.h"
#include "ui/AccessibleControls.h"
#include "ui/calls/DTMFDialViewController.h"
#include "ui/calls/MRXIncomingCallViewController.h"
#include "ui/calls/MRXMidCallViewController.h"
#include "ui/calls/MRXOutgoingCallViewController.h"
#include "ui/controls/EnterPressesButtons.h"
#include "ui/tabs/MRXContactDetailViewController.h"
#include "ui/tabs/MRXContactSelectViewController.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>

namespace {

// The call screens driven by real key events and through their accessibility actions, as a
// keyboard or screen-reader user would, in an active window.
class CallScreensKeyboardTest : public CallsTestBench {
protected:
    CallScreensKeyboardTest()
    {
        // Both hooks are installed in every test's setup, before any call screen is opened, so the
        // key presses and accessibility actions below go through them.
        AccessibleControls::install();
        EnterPressesButtons::install();
        // Key clicks are sent to QApplication::focusWidget(), which is null while no widget in the
        // application has keyboard focus. The window must therefore be active, and the wait
        // confirms that before any test presses a key.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Sends the key to the current focus widget, so a test must place focus first, either itself
    // or by opening a screen that focuses a control.
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    // The focus at each press of Tab, as object names.
    static QStringList tabWalk(int presses)
    {
        QStringList walk;
        // Each entry is recorded after its press, so the first entry is where the first Tab lands,
        // not where focus started.
        for (int press = 0; press < presses; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walk << QApplication::focusWidget()->objectName();
        }
        return walk;
    }

    MRXMidCallViewController *connectCall()
    {
        // Dials 1001 and moves call 7 through states 3 and 5 to reach the mid-call screen. The
        // cast yields null if the overlay holds some other screen.
        connectOutgoingCall();
        auto *screen = qobject_cast<MRXMidCallViewController *>(midCallScreen());
        // Drops the placement requests such as "makeCall 1001", so a test can compare the exact
        // list its own actions produce.
        sip.requests.clear();
        return screen;
    }

    static void act(QWidget *control, const QString &action)
    {
        // Performs the named action through the control's accessibility interface rather than
        // through a mouse or key event.
        QAccessible::queryAccessibleInterface(control)->actionInterface()->doAction(action);
    }
};

TEST_F(CallScreensKeyboardTest, OutgoingCallHasCancelFocusedAndEscapeCancels)
{
    dial(QStringLiteral("1001"));
    auto *screen = qobject_cast<MRXOutgoingCallViewController *>(overlayScreen());
    ASSERT_NE(screen, nullptr);
    // The outgoing screen is expected to put focus on its drop button by itself, so Escape reaches
    // it without any setFocus call.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == screen->dropButton(); }));
    press(Qt::Key_Escape);
    // The request list also holds the placing requests, so only "hangUp 7" for call kCallId is
    // looked for, not an exact list.
    EXPECT_TRUE(sip.requests.contains("hangUp 7")) << sip.requests.join(", ").toStdString();
}

TEST_F(CallScreensKeyboardTest, IncomingCallHasAnswerFocusedAndEscapeDeclines)
{
    // The keyboard on a button: a field being typed in would keep it.
    dialPad->callButton()->setFocus();
    // Rings call 7 in state 2. The incoming screen should take focus from the call button and put
    // it on its accept button.
    incomingCall();
    auto *screen = qobject_cast<MRXIncomingCallViewController *>(overlayScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == screen->acceptButton(); }));
    press(Qt::Key_Escape);
    EXPECT_TRUE(sip.requests.contains("deny 7")) << sip.requests.join(", ").toStdString();
}

TEST_F(CallScreensKeyboardTest, ConnectedCallFocusesEndCallAndTabFollowsTheScreen)
{
    MRXMidCallViewController *screen = connectCall();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == screen->endCallButton(); }));
    // A sample built from an empty dictionary is enough to show the statistics indicator. It must
    // be visible before the Tab walk, since a hidden widget takes no Tab focus.
    MRXCallStatistics sample{CallStatisticsDictionary{}};
    coordinator.shouldUpdateCallStatistics(sample);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->callStatisticsIndicator()->isVisible(); }));

    // Ten presses are more than the six controls listed, so the walk passes every control in the
    // cycle even when it starts partway through.
    const QStringList walk = tabWalk(10);
    const QStringList order{"callStatisticsIndicator", "muteButton",   "dtmfButton", "holdButton",
                            "transferButton",          "endCallButton"};
    for (const QString &control : order)
        EXPECT_TRUE(walk.contains(control))
            << "Tab reaches " << control.toStdString() << " in " << walk.join(", ").toStdString();
    // The order is checked from wherever the indicator first appears. For example, with first = 7
    // in a ten-entry walk, endCallButton is looked for at (7 + 5) % 10 = 2, wrapping past the end.
    const int first = walk.indexOf(order.front());
    ASSERT_GE(first, 0);
    for (int index = 1; index < order.size(); ++index)
        EXPECT_EQ(walk.value((first + index) % walk.size()), order[index]) << walk.join(", ").toStdString();
}

TEST_F(CallScreensKeyboardTest, EnterPressesTheFocusedButton)
{
    MRXMidCallViewController *screen = connectCall();
    screen->holdButton()->setFocus();
    // Return on a focused button is expected to act as a click. It sends exactly "hold 7" and
    // leaves the button checked.
    press(Qt::Key_Return);
    EXPECT_EQ(sip.requests, QStringList{"hold 7"});
    EXPECT_TRUE(screen->holdButton()->isChecked());
}

TEST_F(CallScreensKeyboardTest, EscapeHidesTheKeypadAndTheHiddenControlsTakeNoFocus)
{
    MRXMidCallViewController *screen = connectCall();
    screen->dtmfButton()->setFocus();
    // Space presses the focused DTMF button, and the opened keypad hides the mute button beneath
    // it.
    press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->muteButton()->isVisible(); }));
    // Twenty presses walk the whole focus cycle more than once, and no stop may land on the hidden
    // mute button.
    for (const QString &focused : tabWalk(20))
        EXPECT_NE(focused, "muteButton") << "the mute button under the keypad takes no focus";
    // Escape is expected to close the keypad and show the controls again. Neither opening nor
    // closing it may send anything to the SIP side.
    press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->showingDTMF() && screen->muteButton()->isVisible(); }));
    EXPECT_TRUE(sip.requests.isEmpty()) << sip.requests.join(", ").toStdString();
}

TEST_F(CallScreensKeyboardTest, EscapeClearsThePickersSearchThenClosesThePicker)
{
    MRXMidCallViewController *screen = connectCall();
    screen->transferButton()->setFocus();
    press(Qt::Key_Space);
    MRXContactSelectViewController *picker = screen->contactSelectVC();
    ASSERT_NE(picker, nullptr);
    // Opening the picker from the keyboard puts focus in its search field, so typed text goes
    // there directly.
    ASSERT_EQ(QApplication::focusWidget(), picker->searchField());
    QTest::keyClicks(picker->searchField(), QStringLiteral("cl"));
    // The first Escape only empties the search. The second closes the picker and hands focus back
    // to the transfer button that opened it.
    press(Qt::Key_Escape);
    EXPECT_EQ(picker->searchField()->text(), QString());
    EXPECT_EQ(screen->contactSelectVC(), picker) << "the first Escape only clears the search";
    press(Qt::Key_Escape);
    EXPECT_EQ(screen->contactSelectVC(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), screen->transferButton());
    // Opening and closing the picker transfers nothing.
    EXPECT_TRUE(sip.requests.isEmpty()) << sip.requests.join(", ").toStdString();
}

TEST_F(CallScreensKeyboardTest, ThePickerHidesWhatItCoversUntilItCloses)
{
    MRXMidCallViewController *screen = connectCall();
    QTest::mouseClick(screen->transferButton(), Qt::LeftButton);
    ASSERT_NE(screen->contactSelectVC(), nullptr);
    for (QWidget *covered : {static_cast<QWidget *>(screen->muteButton()), static_cast<QWidget *>(screen->callerName()),
                             static_cast<QWidget *>(screen->endCallButton())})
        EXPECT_FALSE(covered->isVisible()) << covered->objectName().toStdString();
    // A statistics sample that arrives while the picker is open must not show the indicator over
    // it. qWait(0) runs the queued events, so a delayed show would already have happened.
    MRXCallStatistics sample{CallStatisticsDictionary{}};
    coordinator.shouldUpdateCallStatistics(sample);
    QTest::qWait(0);
    EXPECT_FALSE(screen->callStatisticsIndicator()->isVisible()) << "a sample does not show it through the picker";

    // Closing the picker brings back everything it covered, including the indicator that the
    // sample asked for while the picker was open.
    QTest::mouseClick(screen->contactSelectVC()->backButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->muteButton()->isVisible(); }));
    EXPECT_TRUE(screen->callerName()->isVisible());
    EXPECT_TRUE(screen->callStatisticsIndicator()->isVisible());
}

TEST_F(CallScreensKeyboardTest, MuteAndHoldActionsActAsAClickAndShowTheCallsState)
{
    MRXMidCallViewController *screen = connectCall();
    QAccessibleInterface *hold = QAccessible::queryAccessibleInterface(screen->holdButton());
    QAccessibleInterface *mute = QAccessible::queryAccessibleInterface(screen->muteButton());
    EXPECT_EQ(hold->role(), QAccessible::Button);
    EXPECT_TRUE(hold->state().checkable);

    // The toggle action on hold and the press action on mute each act as a click, so the two
    // requests arrive in that order.
    act(screen->holdButton(), QAccessibleActionInterface::toggleAction());
    act(screen->muteButton(), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(sip.requests, (QStringList{"hold 7", "mute 7"}));
    EXPECT_TRUE(hold->state().checked);
    EXPECT_TRUE(mute->state().checked);
    // A held call relabels the hold button with the "resume_call" text and shows a call-state
    // label read out as "call_on_hold".
    EXPECT_EQ(hold->text(QAccessible::Name), StringTable::text("resume_call"));
    EXPECT_TRUE(screen->callState()->isVisible());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(screen->callState())->text(QAccessible::Name),
              StringTable::text("call_on_hold"))
        << "the screen says the call is held";

    // With the SIP side refusing, toggling hold again asks to resume. The button stays checked
    // because the call is still held.
    sip.succeeds = false;
    act(screen->holdButton(), QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(hold->state().checked) << "a resume the SIP side refuses leaves the call held";
}

TEST_F(CallScreensKeyboardTest, TheCallersNameNumberAndTimeAreTheirLabelsText)
{
    MRXMidCallViewController *screen = connectCall();
    // Sets the timer directly, so the last check can compare the accessible name with a known
    // text.
    screen->updateCallTimer(QStringLiteral("00:07"));
    for (QLabel *label :
         std::initializer_list<QLabel *>{screen->callerName(), screen->callerExtension(), screen->callTimer()}) {
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(label);
        // Each label is read out as its own text, with a non-empty description saying what that
        // text is.
        EXPECT_EQ(field->text(QAccessible::Name), label->text());
        EXPECT_FALSE(field->text(QAccessible::Description).isEmpty()) << "says what the text is";
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(screen->callTimer())->text(QAccessible::Name), "00:07");
}

TEST_F(CallScreensKeyboardTest, ACallRingingWithNoNotificationServerShowsTheWindow)
{
    // An incoming call alone does not raise the window.
    incomingCall();
    EXPECT_EQ(windowAccess.broughtToFront, 0);
    // A notShown report for call 8 belongs to another call and is ignored. Only the report for
    // ringing call 7 brings the window to the front, exactly once.
    emit notifier.notShown(QStringLiteral("8"));
    EXPECT_EQ(windowAccess.broughtToFront, 0) << "another call's notification";
    emit notifier.notShown(QStringLiteral("7"));
    EXPECT_EQ(windowAccess.broughtToFront, 1);
}

} // namespace
