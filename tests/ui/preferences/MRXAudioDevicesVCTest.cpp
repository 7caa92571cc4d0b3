/*
 * Drives the audio-device preference screens against a real AudioRoutingManager and a private
 * PulseAudio daemon. The fixture starts the daemon, shortens the client's reconnect interval,
 * starts the routing engine, waits until both playback devices are known and only then shows the
 * tabs. The tests either act on a screen's table, slider and mute box or change the daemon with
 * pactl, and then poll with qWaitFor, since updates reach the screens later in both directions.
 * Two tests without the fixture cover a missing server and the transport-name mapping.
 */
#include "base/StringTable.h"
#include "engine/audio/AudioRoutingManager.h"
#include "support/EventLoopWatch.h"
#include "support/audio/PrivatePulseServer.h"
#include "ui/preferences/MRXAudioDevicesTabVC.h"
#include "ui/preferences/MRXCaptureAudioDeviceVC.h"
#include "ui/preferences/MRXPlaybackAudioDeviceVC.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The texts of one column, top to bottom; every cell in that column needs an item.
QStringList column(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, column)->text();
    return texts;
}

// The device name in column 0 of the row of the first selected cell, so selecting any cell of a
// row gives its name; with no selection, an empty string.
QString selectedName(const QTableWidget *table)
{
    const auto selected = table->selectedItems();
    return selected.isEmpty() ? QString() : table->item(selected.first()->row(), 0)->text();
}

// The device screens over the real audio routing manager and a private PulseAudio daemon
// (Speaker_One default, Speaker_Two, Mic_One), changed from outside with pactl.
class MRXAudioDevicesVCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.start());
        // A 50 ms reconnect keeps recovery after a paused server within the tests' waits.
        routing_.pulseClient().setReconnectInterval(50ms);
        routing_.startAudioManagingEngine();
        // The daemon has two sinks; waiting for both keeps the table from being checked against a
        // partial list.
        ASSERT_TRUE(QTest::qWaitFor([&] { return routing_.getPlaybackDevices().size() == 2; }, 5000));
        tabs_.show();
    }

    QTableWidget *outputTable() const { return tabs_.playback()->devicesTableView(); }

    PrivatePulseServer server_;
    AudioRoutingManager routing_;
    // Declared after routing_, which it holds by reference: it is built after it and destroyed
    // before it.
    MRXAudioDevicesTabVC tabs_{routing_};
};

TEST_F(MRXAudioDevicesVCTest, EachTabListsItsOwnDirectionWithTheDefaultSelected)
{
    EXPECT_EQ(column(outputTable(), 0), (QStringList{"Speaker_One", "Speaker_Two"}));
    // Both private sinks report a virtual transport.
    EXPECT_EQ(column(outputTable(), 1), (QStringList{StringTable::text("Virtual"), StringTable::text("Virtual")}));
    EXPECT_EQ(selectedName(outputTable()), "Speaker_One");

    tabs_.setCurrentWidget(tabs_.capture());
    EXPECT_EQ(column(tabs_.capture()->devicesTableView(), 0), QStringList{"Mic_One"});
    EXPECT_EQ(selectedName(tabs_.capture()->devicesTableView()), "Mic_One");
    tabs_.setCurrentWidget(tabs_.playback());
    EXPECT_EQ(column(outputTable(), 0), (QStringList{"Speaker_One", "Speaker_Two"}));
}

TEST_F(MRXAudioDevicesVCTest, ChoosingARowMakesItTheSystemDefault)
{
    outputTable()->selectRow(1);
    // Choosing Speaker_Two's row sets spk2 as the daemon's default; the short wait after lets the
    // daemon's answering update arrive, which must leave that row selected.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server_.defaultSink() == "spk2"; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(selectedName(outputTable()), "Speaker_Two");
}

TEST_F(MRXAudioDevicesVCTest, OutsideChangesShowWhileTheScreenIsShown)
{
    QString module;
    // A null sink with a USB bus property adds a third row whose transport shows as USB; the
    // module id is kept so it can be unloaded later.
    ASSERT_TRUE(server_.pactl({"load-module", "module-null-sink", "sink_name=usb1",
                               "sink_properties=\"device.description=Headset device.bus=usb\""},
                              &module));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputTable()->rowCount() == 3; }, 5000));
    EXPECT_TRUE(column(outputTable(), 1).contains(StringTable::text("USB")));
    EXPECT_EQ(selectedName(outputTable()), "Speaker_One") << "the active device stays selected";

    // Default, volume and mute changes made outside the program each show up in the playback
    // screen.
    ASSERT_TRUE(server_.pactl({"set-default-sink", "spk2"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return selectedName(outputTable()) == "Speaker_Two"; }, 5000));
    ASSERT_TRUE(server_.pactl({"set-sink-volume", "spk2", "40%"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tabs_.playback()->volumeSlider()->value() == 40; }, 5000));
    ASSERT_TRUE(server_.pactl({"set-sink-mute", "spk2", "1"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tabs_.playback()->muteCheckbox()->isChecked(); }, 5000));

    ASSERT_TRUE(server_.pactl({"unload-module", module}));
    // Unloading the module takes its row away again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return outputTable()->rowCount() == 2; }, 5000));
}

TEST_F(MRXAudioDevicesVCTest, MovingTheSliderWhileMutedUnmutes)
{
    // Muted through the checkbox first, so the slider move starts from a muted system.
    tabs_.playback()->muteCheckbox()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return routing_.hasMuteOnSystem(); }, 5000));
    tabs_.playback()->volumeSlider()->setValue(70);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tabs_.playback()->muteCheckbox()->isChecked(); }, 5000));
    QString volume;
    ASSERT_TRUE(server_.pactl({"get-sink-volume", "spk1"}, &volume));
    // The slider's 70 reaches spk1, the default sink, as 70%.
    EXPECT_TRUE(volume.contains("70%")) << volume.toStdString();
}

TEST_F(MRXAudioDevicesVCTest, AStoppedSoundServerLeavesTheWindowResponsiveAndItRecovers)
{
    // With the daemon paused, a row choice, a slider move and tab switches must not block: the
    // watch needs 20 event-loop ticks within 2 s and no stall of 500 ms or more.
    server_.pause();
    EventLoopWatch watch;
    outputTable()->selectRow(1);
    tabs_.playback()->volumeSlider()->setValue(30);
    tabs_.setCurrentWidget(tabs_.capture());
    tabs_.setCurrentWidget(tabs_.playback());
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.ticks() >= 20; }, 2000)) << "the event loop turns";
    EXPECT_LT(watch.longestStallMs(), 500) << "no choice holds the window";
    // The chosen row stays selected while the daemon cannot yet confirm it.
    EXPECT_EQ(selectedName(outputTable()), "Speaker_Two");

    server_.resume();
    // After resume the choice made while paused reaches the daemon, and outside volume changes are
    // followed again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server_.defaultSink() == "spk2"; }, 5000)) << "the choice arrives";
    ASSERT_TRUE(server_.pactl({"set-sink-volume", "spk2", "60%"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tabs_.playback()->volumeSlider()->value() == 60; }, 5000))
        << "the window follows the server again";
}

TEST(MRXAudioDevicesVCWithoutServer, EmptyListsSayWhyUnderTheirTitles)
{
    QTemporaryDir nowhere;
    // PULSE_SERVER points at a socket path in an empty temporary folder, so no server answers.
    qputenv("PULSE_SERVER", ("unix:" + nowhere.filePath("no-server")).toUtf8());
    AudioRoutingManager routing;
    routing.startAudioManagingEngine();
    MRXAudioDevicesTabVC tabs{routing};
    tabs.show();
    // Both tabs are checked alike: an empty table, a visible reason label, and a title as the
    // layout's first widget that is the table's buddy and whose text is the table's accessible
    // name.
    for (MRXAudioDevicesVC *screen :
         {static_cast<MRXAudioDevicesVC *>(tabs.playback()), static_cast<MRXAudioDevicesVC *>(tabs.capture())}) {
        tabs.setCurrentWidget(screen);
        EXPECT_EQ(screen->devicesTableView()->rowCount(), 0);
        EXPECT_TRUE(screen->noDevicesLabel()->isVisible());
        EXPECT_EQ(screen->noDevicesLabel()->accessibleName(), StringTable::text("no_sound_devices"));
        const auto *title = qobject_cast<QLabel *>(screen->layout()->itemAt(0)->widget());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->buddy(), screen->devicesTableView()) << "the title introduces the table above it";
        EXPECT_EQ(title->text(), screen->devicesTableView()->accessibleName());
    }
}

TEST(MRXAudioDevicesVCTransport, TypesWithoutATextShowUnknown)
{
    EXPECT_EQ(MRXAudioDevicesVC::transportKey(AudioDeviceTransportType::USB), "USB");
    EXPECT_EQ(MRXAudioDevicesVC::transportKey(AudioDeviceTransportType::Unknown), "Unknown");
    // A value outside the named types also falls back to "Unknown".
    EXPECT_EQ(MRXAudioDevicesVC::transportKey(AudioDeviceTransportType(14)), "Unknown");
}

} // namespace
