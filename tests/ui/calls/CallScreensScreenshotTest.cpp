#include "CallsTestBench.h"

#include "support/KeyTags.h"
#include "ui/calls/DialKeypad.h"
#include "ui/calls/MRXMidCallViewController.h"
#include "ui/tabs/MRXContactDetailViewController.h"
#include "ui/tabs/MRXContactSelectViewController.h"

#include <QDir>
#include <QImage>
#include <QLabel>

namespace {

// Every call screen state drawn into build/screenshots/, one PNG file each.
class CallScreensScreenshotTest : public CallsTestBench {
protected:
    void save(const QString &name)
    {
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        const QString path = QStringLiteral(SCREENSHOT_DIR "/calls-%1.png").arg(name);
        ASSERT_TRUE(window.grab().save(path)) << path.toStdString();
    }

    MRXMidCallViewController *midCall() { return qobject_cast<MRXMidCallViewController *>(midCallScreen()); }
};

TEST_F(CallScreensScreenshotTest, DialPad)
{
    for (const int tag : {KeyTag2, KeyTag0, KeyTag0, KeyTag1})
        QTest::mouseClick(dialPad->keypad()->keyForTag(tag), Qt::LeftButton);
    save(QStringLiteral("dialpad"));
}

TEST_F(CallScreensScreenshotTest, Incoming)
{
    incomingCall();
    save(QStringLiteral("incoming"));
}

TEST_F(CallScreensScreenshotTest, Outgoing)
{
    dial(QStringLiteral("1001"));
    save(QStringLiteral("outgoing"));
}

TEST_F(CallScreensScreenshotTest, TheScreensAreDarkGreyWithTheirTextsLight)
{
    dial(QStringLiteral("1001"));
    QWidget *screen = overlayScreen();
    ASSERT_NE(screen, nullptr);
    QApplication::processEvents();
    const QImage drawn = screen->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(2, drawn.height() / 2), QColor(34, 34, 34));

    auto *state = screen->findChild<QLabel *>(QStringLiteral("ringState"));
    ASSERT_NE(state, nullptr);
    const QImage text = drawn.copy(QRect(state->mapTo(screen, QPoint(0, 0)), state->size()));
    int light = 0;
    for (int y = 0; y < text.height(); ++y) {
        for (int x = 0; x < text.width(); ++x)
            light += text.pixelColor(x, y).lightness() > 200;
    }
    EXPECT_GT(light, 0) << "the call state is drawn in a light colour";
}

TEST_F(CallScreensScreenshotTest, MidCallStates)
{
    connectOutgoingCall();
    coordinator.shouldUpdateCallTime(QStringLiteral("01:23"));
    MRXCallStatistics sample{CallStatisticsDictionary{}};
    sample.sampledAveragePacketsLostDuringRx = QStringLiteral("0.00");
    coordinator.shouldUpdateCallStatistics(sample);
    save(QStringLiteral("midcall"));

    QTest::mouseClick(midCall()->holdButton(), Qt::LeftButton);
    save(QStringLiteral("midcall-held"));
    QTest::mouseClick(midCall()->muteButton(), Qt::LeftButton);
    save(QStringLiteral("midcall-held-muted"));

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

} // namespace
