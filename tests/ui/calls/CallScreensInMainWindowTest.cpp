/*
 * Places the call screens in a real main screen over the shell bench, and feeds call events
 * straight into a separate CoreAssembly's call-state manager. CallWindowParts is attached to the
 * main screen in each test, which then checks where the call screen appears (overlay or dial-pad
 * tab), where keyboard focus goes while a call rings, and whether the in-call keypad fits the
 * window. Every event carries the same call id and far end and differs only in state.
 */
#include "../ShellTestBench.h"

#include "assembly/CoreAssembly.h"
#include "engine/calls/MRXCallStateManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "ui/AccessibleControls.h"
#include "ui/CustomWindow.h"
#include "ui/assembly/CallWindowParts.h"
#include "ui/assembly/MainTabs.h"
#include "ui/calls/DTMFDialViewController.h"
#include "ui/calls/DialPadViewController.h"
#include "ui/calls/MRXActiveCallViewController.h"
#include "ui/calls/MRXDialPadBaseViewController.h"
#include "ui/calls/MRXIncomingCallViewController.h"
#include "ui/calls/MRXMidCallViewController.h"
#include "ui/controls/MRXCustomTabViewButton.h"
#include "ui/main/ViewController.h"
#include "ui/tabs/ContactsViewController.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace {

MRXCallPtr callInState(qint64 state)
{
    auto call = std::make_shared<MRXCall>();
    call->callId = QStringLiteral("3");
    call->state = state;
    call->farEndURI = QStringLiteral("\"Carol\" <sip:3003@example.test>");
    return call;
}

// The call screens in the real main window: over its tabs while a call rings, in its dial-pad tab
// once connected, and back to the tab the user chose when the call is over.
class CallScreensInMainWindowTest : public ShellTestBench {
protected:
    // The tabs with their calls on the call window's road.
    TabEnvironment tabsCallingThrough(CallWindowParts &parts)
    {
        // The lambda holds a reference to parts, so the parts must outlive any call the tabs
        // place.
        return {.contacts = *rig_.contacts,
                .appManager = *rig_.app,
                .rootScreen = rootScreen_,
                .placeCall = [&parts](const QString &number, const UserPtr &entry) { parts.placeCall(number, entry); }};
    }

    CoreAssembly core;
};

TEST_F(CallScreensInMainWindowTest, ACallGoesFromTheOverlayIntoTheDialPadAndBack)
{
    ViewController main(environment());
    main.resize(364, 620);
    main.show();
    CallWindowParts parts(core, *rig_.app, [] { return true; });
    parts.attachToMainScreen(main, &main);
    // The tab selected before the call is remembered, so its return can be checked when the call
    // is over.
    const int chosenTab = main.selectedTab();
    auto *dialPadTab = main.findChild<MRXDialPadBaseViewController *>();
    ASSERT_NE(dialPadTab, nullptr);

    core.callStateManager().didRecieveIncomingCall(callInState(2));
    EXPECT_NE(qobject_cast<MRXIncomingCallViewController *>(main.callOverlay()), nullptr);

    // This state replaces the overlay with the dial-pad tab, with the active-call item showing the
    // mid-call screen.
    core.callStateManager().callStateChangedForCall(callInState(5));
    EXPECT_EQ(main.callOverlay(), nullptr);
    EXPECT_EQ(main.selectedTab(), ViewController::DialpadTab);
    EXPECT_EQ(dialPadTab->selectedItem(), MRXDialPadBaseViewController::ActiveCallItem);
    EXPECT_NE(qobject_cast<MRXMidCallViewController *>(dialPadTab->activeCall()->callView()), nullptr);

    core.callStateManager().callStateChangedForCall(callInState(6));
    EXPECT_EQ(main.selectedTab(), chosenTab);
    EXPECT_EQ(dialPadTab->selectedItem(), MRXDialPadBaseViewController::KeypadItem);
    // The call view is cleared later than the tab switch, so it is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialPadTab->activeCall()->callView() == nullptr; }));
}

// With the keyboard in a field the user types in, a ringing call leaves it there, so the next key
// is the user's and never an answer; the screen announces itself and Tab leads to Answer. With the
// keyboard anywhere else, Answer takes it.
TEST_F(CallScreensInMainWindowTest, ACallRingingWhileTheUserTypesLeavesTheKeyboardInTheField)
{
    AccessibleControls::install();
    QFile directory(QStringLiteral(TEST_FIXTURES_DIR "/kazoo/directory_users.json"));
    ASSERT_TRUE(directory.open(QIODevice::ReadOnly));
    rig_.contacts->createContactsFromList(
        QJsonDocument::fromJson(directory.readAll()).object().value(QStringLiteral("data")).toArray().toVariantList(),
        QStringLiteral("me@example.test"));
    ViewController main(environment());
    main.resize(364, 620);
    CallWindowParts parts(core, *rig_.app, [] { return true; });
    MainTabs::fill(main, tabsCallingThrough(parts), *rig_.login, rig_.networkReachable());
    parts.attachToMainScreen(main, &main);
    main.show();
    // Key clicks go to QApplication::focusWidget, which needs the window to be active.
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    auto *contacts = main.findChild<ContactsViewController *>();
    auto *keypad = main.findChild<DialPadViewController *>();
    ASSERT_NE(contacts, nullptr);
    ASSERT_NE(keypad, nullptr);
    // The tab-button case types nothing and has no field, so Answer should take focus at once.
    const struct {
        const char *name;
        int tab;
        QWidget *focus;
        QLineEdit *typedInto;
    } cases[] = {
        {"search field", ViewController::ContactsTab, contacts->searchField(), contacts->searchField()},
        {"keypad field", ViewController::DialpadTab, keypad->dialTextField(), keypad->dialTextField()},
        {"tab button", ViewController::DialpadTab, main.tabButton(ViewController::DialpadTab), nullptr},
    };
    const auto type = [](const QString &keys) { QTest::keyClicks(QApplication::focusWidget(), keys); };
    for (const auto &focusCase : cases) {
        SCOPED_TRACE(focusCase.name);
        // The tab is clicked first so that the widget about to receive focus is shown.
        QTest::mouseClick(main.tabButton(focusCase.tab), Qt::LeftButton);
        focusCase.focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focusCase.focus);
        // "12" typed before the ring and "3" after it must read "123", proving the ring did not
        // take the keys.
        if (focusCase.typedInto)
            type(QStringLiteral("12"));

        core.callStateManager().didRecieveIncomingCall(callInState(2));
        auto *screen = qobject_cast<MRXIncomingCallViewController *>(main.callOverlay());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(screen)->role(), QAccessible::AlertMessage)
            << "announced as it shows";
        if (focusCase.typedInto) {
            EXPECT_EQ(QApplication::focusWidget(), focusCase.focus);
            type(QStringLiteral("3"));
            EXPECT_EQ(focusCase.typedInto->text(), QStringLiteral("123")) << "typing goes on in the field";
            // Tab moves the keyboard out of the field to Answer, and the page under the call
            // screen is hidden with it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_FALSE(focusCase.focus->isVisible()) << "the page under the call screen goes with the keyboard";
        }
        EXPECT_EQ(QApplication::focusWidget(), screen->acceptButton());

        // Each case ends its call and clears its field, so the next case starts with no overlay
        // and empty text.
        core.callStateManager().callStateChangedForCall(callInState(6));
        EXPECT_EQ(main.callOverlay(), nullptr);
        if (focusCase.typedInto)
            focusCase.typedInto->clear();
    }
}

// At the size it opens with and shrunk to its smallest, the window shows the whole in-call keypad
// under its header and tabs.
TEST_F(CallScreensInMainWindowTest, TheWindowShowsTheWholeInCallKeypadAtItsFirstAndSmallestSize)
{
    CustomWindow window;
    // The menu bar reduces the window's client area, so the keypad is checked in the space that is
    // really left.
    window.menuBar()->addMenu(QStringLiteral("File")); // the program's menu bar takes its share
    auto *main = new ViewController(environment());
    window.setRootScreen(main);
    window.show();
    CallWindowParts parts(core, *rig_.app, [] { return true; });
    parts.attachToMainScreen(*main, main);
    // Passing this state with no ring before it puts the mid-call screen straight into the
    // dial-pad tab, as in the first test.
    core.callStateManager().callStateChangedForCall(callInState(5));
    auto *midCall = qobject_cast<MRXMidCallViewController *>(
        main->findChild<MRXDialPadBaseViewController *>()->activeCall()->callView());
    ASSERT_NE(midCall, nullptr);
    QTest::mouseClick(midCall->dtmfButton(), Qt::LeftButton);
    // The DTMF button swaps the view to the tone keypad; the test waits until the keypad is
    // visible and End Call is hidden.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return midCall->dtmfVC()->isVisible() && !midCall->endCallButton()->isVisible(); }));

    // A button counts as whole when it lies inside the mid-call screen and the screen lies inside
    // the window.
    const auto shownWhole = [&](QPushButton *button) {
        const QRect inScreen(button->mapTo(midCall, QPoint(0, 0)), button->size());
        const QRect screenInWindow(midCall->mapTo(&window, QPoint(0, 0)), midCall->size());
        return midCall->rect().contains(inScreen) && window.rect().contains(screenInWindow);
    };
    const auto shownKeypad = [&] {
        // Only buttons visible relative to the window are counted, so hidden keys cannot pass the
        // fit check.
        QList<QPushButton *> shown;
        for (QPushButton *button : midCall->dtmfVC()->findChildren<QPushButton *>())
            if (button->isVisibleTo(&window))
                shown.append(button);
        return shown;
    };
    const QSize first = window.size();
    // A 1x1 request is below what the window allows, and Qt bounds a resize by the minimum size,
    // so the second pass measures the smallest window.
    for (const QSize &size : {first, QSize(1, 1)}) {
        window.resize(size);
        // Nested layouts settle over several turns of the event loop.
        if (!QTest::qWaitFor([&] { return std::ranges::all_of(shownKeypad(), shownWhole); }))
            ADD_FAILURE() << "the keypad does not fit in a window of " << size.width() << "x" << size.height();
        int shownKeys = 0;
        for (QPushButton *button : shownKeypad()) {
            ++shownKeys;
            const QRect inScreen(button->mapTo(midCall, QPoint(0, 0)), button->size());
            EXPECT_TRUE(shownWhole(button))
                << button->text().toStdString() << " at " << inScreen.y() << "-" << inScreen.bottom() << " of a screen "
                << midCall->height() << " high, window " << window.width() << "x" << window.height();
        }
        // At least 12 keys must be shown at each size.
        EXPECT_GE(shownKeys, 12);
    }
    // The call is ended so the test leaves no call screen behind.
    core.callStateManager().callStateChangedForCall(callInState(6));
}

} // namespace
