#include "assembly/CoreAssembly.h"
#include "engine/audio/AudioRoutingManager.h"
#include "support/TempDataFolder.h"
#include "support/audio/PrivatePulseServer.h"
#include "support/screenshots/Screenshot.h"
#include "ui/preferences/MRXAudioDevicesTabVC.h"
#include "ui/preferences/MRXCaptureAudioDeviceVC.h"
#include "ui/preferences/MRXCustomEULAWindowController.h"
#include "ui/preferences/MRXPlaybackAudioDeviceVC.h"
#include "ui/preferences/MRXPreferencesTabView.h"

#include <QApplication>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The file name of a state's screenshot, which tells the scale when it is not 1 (QT_SCALE_FACTOR: the
// same case also runs at scale 2).
QString shot(const char *state)
{
    const qreal scale = qApp->devicePixelRatio();
    return scale > 1 ? QStringLiteral("%1-scale-%2").arg(QLatin1String(state)).arg(scale) : QLatin1String(state);
}

// The preferences and licence windows as the X server shows them, over the program's core and
// a private PulseAudio daemon.
class PreferencesScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pulse_.start());
        core_ = std::make_unique<CoreAssembly>();
        core_->audioRouting().startAudioManagingEngine();
        ASSERT_TRUE(QTest::qWaitFor([&] { return core_->audioRouting().getPlaybackDevices().size() == 2; }, 5000));
    }

    TempDataFolder data_;
    PrivatePulseServer pulse_;
    std::unique_ptr<CoreAssembly> core_;
};

TEST_F(PreferencesScreenshotTest, EveryTabAndTheLicence)
{
    MRXPreferencesTabView preferences(core_->audioRouting(), core_->logManager(), core_->sipManager());
    preferences.show();
    MRXAudioDevicesTabVC *devices = preferences.audioDevices();
    ASSERT_TRUE(QTest::qWaitFor([&] { return devices->playback()->devicesTableView()->rowCount() == 2; }, 5000));
    EXPECT_TRUE(saveScreenshot(&preferences, shot("preferences-output-devices")));
    EXPECT_TRUE(screenshotShows(shot("preferences-output-devices"), devices->playback()))
        << "the shot shows the output page";

    devices->setCurrentWidget(devices->capture());
    EXPECT_TRUE(saveScreenshot(&preferences, shot("preferences-input-devices")));
    EXPECT_TRUE(screenshotShows(shot("preferences-input-devices"), devices->capture()))
        << "the shot shows the input page";

    preferences.preferencesTabView()->setCurrentIndex(1);
    EXPECT_TRUE(saveScreenshot(&preferences, shot("preferences-logging")));
    EXPECT_TRUE(screenshotShows(shot("preferences-logging"), preferences.preferencesTabView()->currentWidget()))
        << "the shot shows the logging page";

    MRXCustomEULAWindowController licence;
    licence.show();
    QTest::qWait(200); // the first page is drawn after the window is exposed
    EXPECT_TRUE(saveScreenshot(&licence, shot("licence-agreement")));
}

} // namespace
