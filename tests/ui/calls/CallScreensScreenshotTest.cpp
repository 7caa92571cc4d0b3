#include "CallsTestBench.h"

#include "support/KeyTags.h"
#include "ui/calls/DialKeypad.h"
#include "ui/calls/MRXMidCallViewController.h"
#include "ui/tabs/MRXContactDetailViewController.h"
#include "ui/tabs/MRXContactSelectViewController.h"

#include <QDir>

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
