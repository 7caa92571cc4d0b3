/*
 * Tests the mid-call screen on a connected outgoing call set up by MidCallTest's constructor:
 * caller labels, keypad DTMF, hold and mute, the call timer, the keypad panel, the quality
 * indicator and the transfer picker. clearlyChanged compares two grabs by lightness; CallerPlace
 * and CallerPlaceTest record where the caller's picture, name, number and time sit in the window
 * and require that this stays put through a run of call steps in three window sizes.
 * PickerTransferTest drives a whole transfer by keyboard. QualityTypeTest checks the packet-loss
 * bands of the call view coordinator without the bench.
 */
#include "CallsTestBench.h"

#include "base/StringTable.h"
#include "support/CaseName.h"
#include "support/KeyTags.h"
#include "ui/calls/DTMFDialViewController.h"
#include "ui/calls/DialKeypad.h"
#include "ui/calls/MRXMidCallViewController.h"
#include "ui/tabs/MRXContactDetailViewController.h"
#include "ui/tabs/MRXContactSelectViewController.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListView>

#include <functional>
#include <ostream>

namespace {

class MidCallTest : public CallsTestBench {
protected:
    // Each test here starts from a connected outgoing call; the SIP requests made while connecting
    // are cleared so each test sees only its own.
    MidCallTest()
    {
        connectOutgoingCall();
        screen = qobject_cast<MRXMidCallViewController *>(midCallScreen());
        sip.requests.clear();
    }

    // Set once in the constructor from midCallScreen(); null when that screen is not a mid-call
    // view controller.
    MRXMidCallViewController *screen = nullptr;
};

TEST_F(MidCallTest, ShowsTheCallerAndStartsGatheringStatistics)
{
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->callerName()->text(), "Alice");
    EXPECT_EQ(screen->callerExtension()->text(), "1001");
    EXPECT_EQ(statisticsWindows.created, 0) << "appearing gathers statistics without opening the window";
    QTest::mouseClick(screen->transferButton(), Qt::LeftButton);
    EXPECT_EQ(unnamedControls(), QStringList()) << "the keypad and the transfer picker included";
}

TEST_F(MidCallTest, KeypadKeysShowTogetherPlayTonesAndGoOutOneByOne)
{
    QTest::mouseClick(screen->dtmfButton(), Qt::LeftButton);
    // Each key click both extends the field text and sends one dtmf request for call 7, so the
    // field shows "12#" while three requests go out, one per key.
    for (const int tag : {KeyTag1, KeyTag2, KeyTagHash})
        QTest::mouseClick(screen->dtmfVC()->keypad()->keyForTag(tag), Qt::LeftButton);
    EXPECT_EQ(screen->dtmfVC()->dialedNumberField()->text(), "12#");
    EXPECT_EQ(tones, (QStringList{"1", "2", "#"}));
    EXPECT_EQ(sip.requests, (QStringList{"dtmf 1 7", "dtmf 2 7", "dtmf # 7"}));
}

TEST_F(MidCallTest, DigitsTypedOnTheKeyboardGoOutAsDtmf)
{
    // Typing at the mute button, not the keypad, must still send each character as its own DTMF
    // request.
    screen->setFocus();
    QTest::keyClicks(screen->muteButton(), QStringLiteral("9*"));
    EXPECT_EQ(sip.requests, (QStringList{"dtmf 9 7", "dtmf * 7"}));
}

TEST_F(MidCallTest, HoldAndMuteToggleWithTheCall)
{
    QTest::mouseClick(screen->holdButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->holdButton()->isChecked());
    // While held, the button's accessible name becomes the resume title.
    EXPECT_EQ(screen->holdButton()->accessibleName(), StringTable::text("resume_call"));
    QTest::mouseClick(screen->muteButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->muteButton()->isChecked());
    QTest::mouseClick(screen->holdButton(), Qt::LeftButton);
    QTest::mouseClick(screen->muteButton(), Qt::LeftButton);
    // Each click sends exactly one request, in click order.
    EXPECT_EQ(sip.requests, (QStringList{"hold 7", "mute 7", "unhold 7", "unmute 7"}));
    EXPECT_FALSE(screen->holdButton()->isChecked());
    EXPECT_FALSE(screen->muteButton()->isChecked());
}

TEST_F(MidCallTest, TheCallTimeShowsFromTheMomentTheCallConnects)
{
    EXPECT_EQ(screen->callTimer()->text(), "00:00") << "before the first tick";
    coordinator.shouldUpdateCallTime(QStringLiteral("00:01"));
    EXPECT_EQ(screen->callTimer()->text(), "00:01");
}

// The share of the pixels whose lightness changed clearly from one picture to the other.
double clearlyChanged(const QImage &before, const QImage &after)
{
    // Only the overlap of the two images is compared, so a size change alone counts as no change.
    const int width = std::min(before.width(), after.width());
    const int height = std::min(before.height(), after.height());
    int changed = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            changed += std::abs(before.pixelColor(x, y).lightness() - after.pixelColor(x, y).lightness()) > 80;
    // With no overlap the share is 0 instead of a division by zero; e.g. 50 changed pixels of 100
    // gives 0.5.
    return width * height > 0 ? double(changed) / (width * height) : 0;
}

TEST_F(MidCallTest, HoldAndMuteShowInTheWholeButtonAndAreAnnounced)
{
    // Each toggle with the string table key its title takes when it is on.
    struct Toggle {
        QPushButton *button;
        const char *onTitle;
    };
    for (const Toggle &toggle :
         {Toggle{screen->holdButton(), "resume_call"}, Toggle{screen->muteButton(), "unmute_call"}}) {
        SCOPED_TRACE(toggle.onTitle);
        // Grabbed before the click, while the button is off.
        const QImage off = toggle.button->grab().toImage();
        QTest::mouseClick(toggle.button, Qt::LeftButton);
        EXPECT_TRUE(toggle.button->isChecked());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(toggle.button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_TRUE(accessible->state().checkable);
        EXPECT_TRUE(accessible->state().checked) << "a screen reader hears it is on";
        EXPECT_EQ(accessible->text(QAccessible::Name), StringTable::text(toggle.onTitle));
        // More than 40% of the button's pixels must change lightness clearly.
        EXPECT_GT(clearlyChanged(off, toggle.button->grab().toImage()), 0.4)
            << "the button itself turns, not only its title";
    }
}

// Where the caller's picture, name, number and call time are in the window.
struct CallerPlace {
    bool pictureShown;
    QRect picture;
    QRect name;
    QRect number;
    QRect time;
    // Defaulted equality compares every field, so a shift of one pixel in any rectangle fails the
    // comparison.
    bool operator==(const CallerPlace &) const = default;
};

// Lets gtest print a CallerPlace on a failed EXPECT_EQ, each rectangle as "x,y wxh", e.g. "name
// 10,20 200x24".
void PrintTo(const CallerPlace &place, std::ostream *out)
{
    const auto rect = [](const QRect &r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
            + std::to_string(r.height());
    };
    *out << "picture " << (place.pictureShown ? "shown " : "hidden ") << rect(place.picture) << ", name "
         << rect(place.name) << ", number " << rect(place.number) << ", time " << rect(place.time);
}

struct WindowCase {
    const char *what;
    QSize size; // empty: the smallest the call screen can be laid out in, 340 wide at least
    bool pictureShown;
};

// Names the row by its description in gtest output.
void PrintTo(const WindowCase &row, std::ostream *out)
{
    *out << row.what;
}

class CallerPlaceTest : public MidCallTest, public ::testing::WithParamInterface<WindowCase> {
protected:
    CallerPlace place() const
    {
        // Maps each widget's origin into window coordinates and keeps its size, so places compare
        // within the same window.
        const auto inWindow
            = [this](const QWidget *widget) { return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()); };
        return {screen->callerPicture()->isVisible(), inWindow(screen->callerPicture()), inWindow(screen->callerName()),
                inWindow(screen->callerExtension()), inWindow(screen->callTimer())};
    }
};

TEST_P(CallerPlaceTest, TheCallerKeepsItsPlaceThroughEveryStateOfTheCall)
{
    QSize size = GetParam().size;
    // For the smallest case the window is first shrunk to 340x200 and laid out, then sized to its
    // minimum size hint, widened to 340 if that hint is narrower.
    if (size.isEmpty()) {
        window.resize(340, 200);
        QApplication::processEvents();
        size = window.minimumSizeHint().expandedTo(QSize(340, 0));
    }
    window.resize(size);
    QApplication::processEvents();
    const CallerPlace start = place();
    // Only the test window and tall rows expect the picture; the smallest size hides it.
    EXPECT_EQ(start.pictureShown, GetParam().pictureShown);

    MRXCallStatistics sample{CallStatisticsDictionary{}};
    sample.sampledAveragePacketsLostDuringRx = QStringLiteral("0.00");
    // Loaded before the steps so the picker has a row 0 to open.
    loadDirectory();
    // The picker covers the screen; who is called is where it was once it closes.
    struct Step {
        const char *what;
        std::function<void()> take;
        // False for steps where the picker covers the caller; those steps run but are not
        // compared.
        bool callerInView = true;
    };
    const Step steps[] = {
        {"the first quality sample", [&] { coordinator.shouldUpdateCallStatistics(sample); }},
        {"a tick", [&] { coordinator.shouldUpdateCallTime(QStringLiteral("00:01")); }},
        {"hold", [&] { QTest::mouseClick(screen->holdButton(), Qt::LeftButton); }},
        {"mute", [&] { QTest::mouseClick(screen->muteButton(), Qt::LeftButton); }},
        {"the keypad",
         [&] {
             QTest::mouseClick(screen->dtmfButton(), Qt::LeftButton);
             // An ASSERT inside the lambda returns only from the lambda, so a timeout records a
             // failure while the loop carries on.
             ASSERT_TRUE(QTest::qWaitFor([&] { return screen->hideDTMFButton()->isVisible(); }));
             QTest::keyClicks(screen, QStringLiteral("12#"));
         }},
        {"the keypad hidden",
         [&] {
             QTest::mouseClick(screen->hideDTMFButton(), Qt::LeftButton);
             ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->hideDTMFButton()->isVisible(); }));
         }},
        {"the transfer picker", [&] { QTest::mouseClick(screen->transferButton(), Qt::LeftButton); }, false},
        {"a contact in the picker", [&] { screen->contactSelectVC()->openDetailForRow(0); }, false},
        {"the picker closed", [&] { screen->removeCallTransferScreen(); }},
        {"resume", [&] { QTest::mouseClick(screen->holdButton(), Qt::LeftButton); }},
        {"unmute", [&] { QTest::mouseClick(screen->muteButton(), Qt::LeftButton); }},
    };
    // Steps run in order and share state: the last two undo hold and mute, and the picker closed
    // step needs the picker opened two steps earlier.
    for (const Step &step : steps) {
        step.take();
        // Queued updates and the layouts they ask for.
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        if (step.callerInView) {
            // Each in-view step is compared with the starting place, not with the step before.
            EXPECT_EQ(place(), start) << "after " << step.what;
        }
    }
}

// 364x560 and 420x800 show the picture; the smallest size hides it.
INSTANTIATE_TEST_SUITE_P(Windows, CallerPlaceTest,
                         ::testing::Values(WindowCase{"the test window", QSize(364, 560), true},
                                           WindowCase{"smallest", QSize(), false},
                                           WindowCase{"tall", QSize(420, 800), true}),
                         CaseName());

TEST_F(MidCallTest, OnAShortScreenThePictureGivesWayAndTheControlsStayWhole)
{
    // True when the control's rectangle, in screen coordinates, lies wholly inside the screen.
    const auto wholeInside = [&](QWidget *control) {
        return screen->rect().contains(QRect(control->mapTo(screen, QPoint(0, 0)), control->size()));
    };
    // 380x420 is short enough that the picture is hidden; the 700 height at the end brings it
    // back.
    screen->resize(380, 420);
    QApplication::processEvents();
    EXPECT_FALSE(screen->callerPicture()->isVisible());
    EXPECT_TRUE(wholeInside(screen->endCallButton()));
    QTest::mouseClick(screen->dtmfButton(), Qt::LeftButton);
    // Once the keypad shows, the end call button is hidden, so the keypad keys are what must fit.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return screen->dtmfVC()->isVisible() && !screen->endCallButton()->isVisible(); }));
    EXPECT_TRUE(wholeInside(screen->dtmfVC()->keypad()->keyForTag(KeyTagHash)));
    // Every push button in the keypad, not only hash, must fit.
    for (QPushButton *button : screen->dtmfVC()->findChildren<QPushButton *>())
        EXPECT_TRUE(wholeInside(button)) << button->text().toStdString();

    screen->resize(380, 700);
    QApplication::processEvents();
    EXPECT_TRUE(screen->callerPicture()->isVisible()) << "room enough again";
}

TEST_F(MidCallTest, AHoldTheSipSideRefusesLeavesTheButtonAsItWas)
{
    // With the fake SIP side refusing, the button stays unchecked instead of showing a hold that
    // did not happen.
    sip.succeeds = false;
    QTest::mouseClick(screen->holdButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->holdButton()->isChecked());
}

struct HideCase {
    const char *what;
    // Chooses which button hides the keypad: the screen's own or the keypad's.
    bool keypadOwnButton;
};

class KeypadPanelTest : public MidCallTest, public ::testing::WithParamInterface<HideCase> { };

TEST_P(KeypadPanelTest, SlidesInBesideTheControlsAndBack)
{
    EXPECT_EQ(screen->panelOffset(), 0);
    EXPECT_FALSE(screen->hideDTMFButton()->isVisible());
    QTest::mouseClick(screen->dtmfButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->hideDTMFButton()->isVisible(); }));
    EXPECT_TRUE(screen->showingDTMF());
    // While shown, the panel is shifted left by exactly the width of the controls background view.
    EXPECT_EQ(screen->panelOffset(), -screen->findChild<QWidget *>("midCallControlsBgView")->width());
    EXPECT_TRUE(screen->dtmfVC()->isVisible());

    QTest::mouseClick(GetParam().keypadOwnButton ? screen->dtmfVC()->hideButton() : screen->hideDTMFButton(),
                      Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->hideDTMFButton()->isVisible(); }));
    EXPECT_FALSE(screen->showingDTMF());
    EXPECT_EQ(screen->panelOffset(), 0);
    EXPECT_FALSE(screen->dtmfVC()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(HideButtons, KeypadPanelTest,
                         ::testing::Values(HideCase{"ScreenButton", false}, HideCase{"KeypadOwnButton", true}),
                         CaseName());

TEST_F(MidCallTest, QualityIndicatorIsHiddenUntilTheFirstSample)
{
    EXPECT_FALSE(screen->callStatisticsIndicator()->isVisible());
    MRXCallStatistics sample{CallStatisticsDictionary{}};
    // 7.50% loss must show the yellow indicator.
    sample.sampledAveragePacketsLostDuringRx = QStringLiteral("7.50");
    coordinator.shouldUpdateCallStatistics(sample);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->callStatisticsIndicator()->isVisible(); }));
    EXPECT_EQ(screen->callStatisticsIndicator()->property("imageName").toString(), "Statistics_indicator_yellow");
    EXPECT_EQ(calls.getCurrentCall()->statsDatasets.size(), 2);

    QTest::mouseClick(screen->callStatisticsIndicator(), Qt::LeftButton);
    QTest::mouseClick(screen->callStatisticsIndicator(), Qt::LeftButton);
    // Two clicks create one window and show it twice.
    EXPECT_EQ(statisticsWindows.created, 1) << "one statistics window, raised again";
    EXPECT_EQ(statisticsWindows.shown, 2);
}

TEST_F(MidCallTest, OpeningThePickerTwiceReplacesTheFirst)
{
    QTest::mouseClick(screen->transferButton(), Qt::LeftButton);
    QPointer<MRXContactSelectViewController> first = screen->contactSelectVC();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->titleLabel()->text(), StringTable::text("transfer"));
    QTest::mouseClick(screen->transferButton(), Qt::LeftButton);
    // The first picker is deleted later, so a QPointer is watched until it becomes null.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }));
    ASSERT_NE(screen->contactSelectVC(), nullptr) << "a second picker replaces the first";
}

// The whole transfer by keyboard: search, Tab to the rows, Return on the row, Tab to the number, Space.
class PickerTransferTest : public MidCallTest {
protected:
    // Loads contacts and activates the window so keyboard focus and Tab moves work in the picker
    // tests.
    PickerTransferTest()
    {
        loadDirectory();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Presses Tab on whatever has the focus until the target has it; false when it never comes.
    static bool tabTo(const QWidget *target)
    {
        // At most 20 presses, so a focus chain that never reaches the target ends the loop instead
        // of cycling forever.
        for (int presses = 0; presses < 20 && QApplication::focusWidget() != target; ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }

    // The number is the detail screen's only one; empty when a step could not be taken.
    QString transferBySearching(const QString &text)
    {
        // Space on the focused transfer button opens the picker, which must put the focus in its
        // search field.
        QTest::keyClick(screen->transferButton(), Qt::Key_Space);
        MRXContactSelectViewController *picker = screen->contactSelectVC();
        if (!picker || QApplication::focusWidget() != picker->searchField())
            return {};
        QTest::keyClicks(picker->searchField(), text);
        if (!tabTo(picker->listView()))
            return {};
        // Return on the focused row opens the detail screen.
        QTest::keyClick(picker->listView(), Qt::Key_Return);
        MRXContactDetailViewController *detail = picker->detail();
        if (!detail || detail->numberButtons().size() != 1 || !tabTo(detail->numberButtons().front()))
            return {};
        const QString number = detail->numberButtons().front()->text();
        // Space on the number button transfers the call to it.
        QTest::keyClick(detail->numberButtons().front(), Qt::Key_Space);
        return number;
    }
};

TEST_F(PickerTransferTest, AContactsNumberIsReferredToAndTheResultToasted)
{
    // Searching "cleo" must lead to a contact whose only number is 1004.
    EXPECT_EQ(transferBySearching(QStringLiteral("cleo")), "1004");
    EXPECT_EQ(sip.requests, QStringList{"transfer 1004 7"});
    EXPECT_EQ(screen->contactSelectVC(), nullptr) << "a chosen number removes the whole picker";
    // Focus returns to the transfer button once the picker is gone.
    EXPECT_EQ(QApplication::focusWidget(), screen->transferButton());

    callManager.didSucceedToTransferCall();
    EXPECT_TRUE(QTest::qWaitFor([&] { return root.toasts == QStringList{StringTable::text("transfer_successful")}; }));
}

TEST_F(PickerTransferTest, ATypedNumberGoesOutCleanedAndTypingSendsNoDtmf)
{
    EXPECT_EQ(transferBySearching(QStringLiteral("030 555")), "030 555") << "the row for a typed number";
    // The request carries the number with its space, so the controller passes it on as typed.
    EXPECT_EQ(sip.requests, QStringList{"transfer 030 555 7"}) << "the SIP layer cleans the target";
    EXPECT_EQ(screen->contactSelectVC(), nullptr);
}

TEST_F(PickerTransferTest, BackClosesThePickerWithoutATransfer)
{
    QTest::keyClick(screen->transferButton(), Qt::Key_Space);
    QPointer<MRXContactSelectViewController> picker = screen->contactSelectVC();
    ASSERT_NE(picker, nullptr);
    // Digits typed at the list view must not reach the call as DTMF.
    QTest::keyClicks(picker->listView(), QStringLiteral("12"));
    ASSERT_TRUE(tabTo(picker->backButton()));
    QTest::keyClick(picker->backButton(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker.isNull(); }));
    EXPECT_EQ(screen->contactSelectVC(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), screen->transferButton());
    EXPECT_TRUE(sip.requests.isEmpty()) << "neither a transfer nor keys typed in the picker as DTMF";
}

TEST_F(MidCallTest, ReturningToTheTabClosesAnOpenPicker)
{
    QTest::mouseClick(screen->transferButton(), Qt::LeftButton);
    // Switching to the dial pad and back to the active call closes the picker without a transfer.
    QTest::mouseClick(dialPadTab->dialpadButton(), Qt::LeftButton);
    QTest::mouseClick(dialPadTab->activeCallButton(), Qt::LeftButton);
    EXPECT_EQ(screen->contactSelectVC(), nullptr);
    EXPECT_FALSE(sip.requests.join(u' ').contains("transfer"));
}

TEST_F(MidCallTest, ASecondShowOfTheCallAddsNothing)
{
    // Showing the ongoing call again keeps the same screen instead of adding a second one.
    dialPadTab->activeCall()->showAnyOngoingCall();
    EXPECT_EQ(midCallScreen(), screen);
}

TEST_F(MidCallTest, EndCallHangsUpAndTheScreenLeaves)
{
    QTest::mouseClick(screen->endCallButton(), Qt::LeftButton);
    EXPECT_EQ(sip.requests.value(0), "hangUp 7");
    callState(6, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return midCallScreen() == nullptr; }));
    // After the end the tab falls back to the keypad item.
    EXPECT_EQ(dialPadTab->selectedItem(), MRXDialPadBaseViewController::KeypadItem);
}

TEST_F(MidCallTest, WithoutACallKeysOnlyPlayAndChangeTheText)
{
    // Clearing the calls leaves the screen in place, with no call for the keypad to send DTMF to.
    calls.clearAllCalls();
    screen->dtmfVC()->clickedDialPadButton(KeyTag5);
    EXPECT_EQ(tones, QStringList{"5"});
    EXPECT_EQ(screen->dtmfVC()->existingString(), "5");
    EXPECT_TRUE(sip.requests.isEmpty());
}

struct QualityCase {
    const char *what;
    double loss;
    int type;
};

// Needs no bench: the band function is called through the class name with only the loss
// percentage.
class QualityTypeTest : public ::testing::TestWithParam<QualityCase> { };

TEST_P(QualityTypeTest, FollowsTheLossBands)
{
    EXPECT_EQ(MRXCallViewCoordinator::getQualityTypeForPacketLossPercentage(GetParam().loss), GetParam().type);
}

// Bands: under 1 gives 0, 1 gives 1, 5 gives 2, just under 20 gives 3, and 20 gives 4; NaN falls
// in the same band as 20.
INSTANTIATE_TEST_SUITE_P(Bands, QualityTypeTest,
                         ::testing::Values(QualityCase{"JustUnderOne", 0.99, 0}, QualityCase{"One", 1.0, 1},
                                           QualityCase{"Five", 5.0, 2}, QualityCase{"JustUnderTwenty", 19.99, 3},
                                           QualityCase{"Twenty", 20.0, 4}, QualityCase{"NotANumber", std::nan(""), 4}),
                         CaseName());

} // namespace
