#include "CallsTestBench.h"

#include "base/StringTable.h"
#include "support/CaseName.h"
#include "support/KeyTags.h"
#include "ui/calls/DialKeypad.h"
#include "ui/calls/MRXMidCallViewController.h"
#include "ui/tabs/MRXContactDetailViewController.h"
#include "ui/tabs/MRXContactSelectViewController.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <ostream>

#include <optional>

namespace {

// How the window is drawn: the test window's size, or the smallest the screen shown can be laid
// out in (340 wide at least, as the main window). The scale is the program's (QT_SCALE_FACTOR):
// the same cases also run at scale 2.
struct Look {
    const char *what;
    bool smallest;
};

void PrintTo(const Look &row, std::ostream *out)
{
    *out << row.what;
}

// Every call screen state drawn into build/screenshots/, one PNG file each, after the screen has
// settled (the call screens' animations are off in the test rig).
class CallScreensScreenshotTest : public CallsTestBench, public ::testing::WithParamInterface<Look> {
protected:
    // Queued updates and the layouts they ask for.
    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
    }

    // The smallest size is taken once per case, from the first screen shown: the window keeps it
    // while the screen changes, as the program's does.
    void fitTheLook()
    {
        if (!GetParam().smallest)
            return;
        if (!smallest_) {
            window.resize(340, 200);
            settle();
            smallest_ = window.minimumSizeHint().expandedTo(QSize(340, 0));
            if (overlayScreen())
                smallest_ = smallest_->expandedTo(overlayScreen()->minimumSizeHint());
        }
        window.resize(*smallest_);
        // The overlay covers the window, as the main window's does.
        if (overlayScreen())
            overlayScreen()->setGeometry(window.rect());
        settle();
    }

    void save(const QString &state)
    {
        fitTheLook();
        settle();
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        QString name = QStringLiteral("calls-") + state;
        if (GetParam().smallest)
            name += QStringLiteral("-smallest");
        if (window.devicePixelRatio() > 1)
            name += QStringLiteral("-scale-%1").arg(window.devicePixelRatio());
        const QString path = QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(name);
        ASSERT_TRUE(window.grab().save(path)) << path.toStdString();
    }

    MRXMidCallViewController *midCall() { return qobject_cast<MRXMidCallViewController *>(midCallScreen()); }

    std::optional<QSize> smallest_;

    void firstQualitySample()
    {
        MRXCallStatistics sample{CallStatisticsDictionary{}};
        sample.sampledAveragePacketsLostDuringRx = QStringLiteral("0.00");
        coordinator.shouldUpdateCallStatistics(sample);
    }
};

TEST_P(CallScreensScreenshotTest, DialPad)
{
    for (const int tag : {KeyTag2, KeyTag0, KeyTag0, KeyTag1})
        QTest::mouseClick(dialPad->keypad()->keyForTag(tag), Qt::LeftButton);
    save(QStringLiteral("dialpad"));
}

TEST_P(CallScreensScreenshotTest, Incoming)
{
    incomingCall();
    save(QStringLiteral("incoming"));
}

TEST_P(CallScreensScreenshotTest, OutgoingDiallingThenRinging)
{
    dial(QStringLiteral("1001"));
    save(QStringLiteral("outgoing"));
    callState(3);
    ASSERT_NE(overlayScreen(), nullptr) << "the far end rings";
    save(QStringLiteral("outgoing-ringing"));
}

TEST_P(CallScreensScreenshotTest, MidCallStates)
{
    connectOutgoingCall();
    save(QStringLiteral("midcall-connected"));
    coordinator.shouldUpdateCallTime(QStringLiteral("01:23"));
    firstQualitySample();
    save(QStringLiteral("midcall"));

    QTest::mouseClick(midCall()->holdButton(), Qt::LeftButton);
    save(QStringLiteral("midcall-held"));
    QTest::mouseClick(midCall()->muteButton(), Qt::LeftButton);
    save(QStringLiteral("midcall-held-muted"));
    QTest::mouseClick(midCall()->holdButton(), Qt::LeftButton);
    save(QStringLiteral("midcall-muted"));
    QTest::mouseClick(midCall()->muteButton(), Qt::LeftButton);

    QTest::mouseClick(midCall()->dtmfButton(), Qt::LeftButton);
    QTest::keyClicks(midCall(), QStringLiteral("12#"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return midCall()->hideDTMFButton()->isVisible(); }));
    save(QStringLiteral("midcall-keypad"));

    QTest::mouseClick(midCall()->hideDTMFButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !midCall()->hideDTMFButton()->isVisible(); }));
    loadDirectory();
    QTest::mouseClick(midCall()->transferButton(), Qt::LeftButton);
    save(QStringLiteral("midcall-transfer"));
    midCall()->contactSelectVC()->openDetailForRow(0);
    save(QStringLiteral("midcall-transfer-detail"));
}

TEST_P(CallScreensScreenshotTest, TheStatisticsButtonShowsItsWholeTitleAndImage)
{
    connectOutgoingCall();
    fitTheLook();
    firstQualitySample();
    // The indicator comes on the event loop; it is drawn as soon as it shows.
    QApplication::processEvents();
    MRXCustomButton *button = midCall()->callStatisticsIndicator();
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->visibleTitle(), StringTable::text("call_statistics")) << "painted whole, not elided";
    EXPECT_GE(button->width(), button->sizeHint().width());
    EXPECT_TRUE(midCall()->rect().contains(QRect(button->mapTo(midCall(), QPoint(0, 0)), button->size())))
        << "inside the screen";
    EXPECT_TRUE(button->rect().contains(button->imageRect())) << "the quality image is whole";
    EXPECT_FALSE(button->imageRect().intersects(button->titleRect()));
}

INSTANTIATE_TEST_SUITE_P(Looks, CallScreensScreenshotTest,
                         ::testing::Values(Look{"test window", false}, Look{"smallest", true}), CaseName());

class CallScreensLookTest : public CallsTestBench { };

TEST_F(CallScreensLookTest, TheScreensAreDarkGreyWithTheirTextsLight)
{
    dial(QStringLiteral("1001"));
    QWidget *screen = overlayScreen();
    ASSERT_NE(screen, nullptr);
    QApplication::processEvents();
    const QImage drawn = screen->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(2, drawn.height() / 2), QColor(34, 34, 34));

    auto *state = screen->findChild<QLabel *>(QStringLiteral("ringState"));
    ASSERT_NE(state, nullptr);
    const QImage text = drawn.copy(
        QRect(state->mapTo(screen, QPoint(0, 0)) * drawn.devicePixelRatio(), state->size() * drawn.devicePixelRatio()));
    int light = 0;
    for (int y = 0; y < text.height(); ++y) {
        for (int x = 0; x < text.width(); ++x)
            light += text.pixelColor(x, y).lightness() > 200;
    }
    EXPECT_GT(light, 0) << "the call state is drawn in a light colour";
}

} // namespace
