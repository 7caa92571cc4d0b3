/*
 * Plays a generated 1 kHz tone through PulsePlaybackStream into a private server with two null
 * outputs, and listens on their monitors with MonitorRecorder. The fixture builds the server, the
 * stream and spies on its ready, playing and failed signals. The tests then start and stop the
 * stream and alter the server or its outputs before or during playback. They check where the tone
 * is heard and that a failure is reported with a reason. Through EventLoopWatch they also check
 * that the event loop never stalls for kLongestStallMs or longer.
 */
#include "platform/PulsePlaybackStream.h"

#include "support/CaseName.h"
#include "support/EventLoopWatch.h"
#include "support/audio/MonitorRecorder.h"
#include "support/audio/PrivatePulseServer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <numbers>
#include <optional>

namespace {

constexpr int kRate = 16000;
constexpr double kTone = 1000;
// The stopped-server case expects its reason to say 500 ms, which is this value.
constexpr auto kOpenTimeout = std::chrono::milliseconds(500);
// The largest event-loop stall, in milliseconds, that a start, a failure or a stop may cause.
constexpr qint64 kLongestStallMs = 200;
const QString kMediaName = QStringLiteral("Test tone");

// A sine at kTone as 16-bit mono samples, for as long as the stream asks.
PulsePlaybackStream::Fill sine()
{
    // The phase is captured by value and kept across calls, so successive buffers join without a
    // jump.
    return [phase = 0.0](char *data, std::size_t size) mutable {
        auto *samples = reinterpret_cast<qint16 *>(data);
        // Only whole samples are written: 320 bytes give 160 samples, and an odd last byte is left
        // untouched.
        for (std::size_t i = 0; i < size / sizeof(qint16); ++i) {
            samples[i] = qint16(8000 * std::sin(phase));
            // Each step adds 2π·1000/16000 = π/8, one period every 16 samples; fmod keeps the
            // phase within one turn so it never grows without bound.
            phase = std::fmod(phase + 2 * std::numbers::pi * kTone / kRate, 2 * std::numbers::pi);
        }
    };
}

// Two outputs at the server's one rate: an output whose rate changes under the recording of
// its monitor garbles what is recorded.
QStringList twoOutputs()
{
    return {"load-module module-null-sink sink_name=spk1", "load-module module-null-sink sink_name=spk2",
            "set-default-sink spk1"};
}

class PulsePlaybackStreamTest : public testing::Test {
protected:
    PulsePlaybackStreamTest() { stream.setOpenTimeout(kOpenTimeout); }

    // Members are destroyed in reverse order, so the spies and the stream go before the server.
    PrivatePulseServer server{twoOutputs()};
    // Int16, 16000 Hz and one channel match what sine() writes.
    PulsePlaybackStream stream{kMediaName, {PulsePlaybackStream::SampleFormat::Int16, kRate, 1}};
    QSignalSpy ready{&stream, &PulsePlaybackStream::ready};
    QSignalSpy playing{&stream, &PulsePlaybackStream::playing};
    QSignalSpy failed{&stream, &PulsePlaybackStream::failed};
};

TEST_F(PulsePlaybackStreamTest, PlaysWhatItIsGivenUntilStoppedAndAgainWhenStartedAgain)
{
    ASSERT_TRUE(server.start());
    MonitorRecorder speaker(QStringLiteral("spk1"));
    ASSERT_TRUE(speaker.start());

    QElapsedTimer opening;
    opening.start();
    stream.start(sine());
    EXPECT_TRUE(stream.isActive());
    // Waits up to 5 s, with the event loop running, for the first samples to be played.
    ASSERT_TRUE(playing.wait(5000));
    std::cout << "open time (start to the first samples played): " << opening.elapsed() << " ms\n";
    EXPECT_EQ(ready.count(), 1);
    ASSERT_TRUE(speaker.waitForTone(kTone));
    // Two seconds on, it still plays: the stream asks for more as long as it runs.
    const qint64 heardBefore = qint64(speaker.samples().size());
    // Waits for two more seconds of recording, counted at the recorder's own rate.
    ASSERT_TRUE(speaker.waitForSamples(heardBefore + 2 * MonitorRecorder::kSampleRate));
    // More than half of what was heard lately must be the tone.
    EXPECT_GT(speaker.recentToneShare(kTone), 0.5);

    stream.stop();
    EXPECT_FALSE(stream.isActive());
    EXPECT_TRUE(speaker.waitForSilence());
    EXPECT_TRUE(server.sinksPlaying(kMediaName).isEmpty()) << "the stream is gone from the server";

    stream.start(sine());
    EXPECT_TRUE(speaker.waitForTone(kTone)) << "a second start plays again";
    EXPECT_EQ(failed.count(), 0);
}

// What the server or its outputs do before a start, and where the start plays then, or why it
// fails, once. Either way the start and the wait that follows never hold the thread.
struct Surroundings {
    const char *what;
    std::function<bool(PrivatePulseServer &)> prepare; // false: the step failed
    QString heardOn; // empty: the start fails
    QString failure; // part of the reason it reports
};

void PrintTo(const Surroundings &surroundings, std::ostream *out)
{
    *out << surroundings.what;
}

class PulsePlaybackStreamSurroundingsTest : public PulsePlaybackStreamTest,
                                            public testing::WithParamInterface<Surroundings> { };

TEST_P(PulsePlaybackStreamSurroundingsTest, StartsWithoutHoldingTheThreadAndPlaysOrFailsOnce)
{
    const Surroundings &surroundings = GetParam();
    // A failed preparation stops the case before anything is played.
    ASSERT_TRUE(surroundings.prepare(server));
    std::optional<MonitorRecorder> speaker;
    // A recorder is made only where the case expects sound, and it is started before the stream so
    // the first samples are caught.
    if (!surroundings.heardOn.isEmpty()) {
        speaker.emplace(surroundings.heardOn);
        ASSERT_TRUE(speaker->start());
    }

    // Made before the start, so the start itself falls within the span it measures.
    EventLoopWatch watch;
    stream.start(sine());
    if (speaker) {
        EXPECT_TRUE(speaker->waitForTone(kTone));
        EXPECT_EQ(server.sinksPlaying(kMediaName), QStringList{surroundings.heardOn});
        EXPECT_EQ(failed.count(), 0);
        EXPECT_TRUE(stream.isActive());
    } else {
        ASSERT_TRUE(failed.wait(5000));
        // The reason is the first argument of the first failed signal; it is printed when the
        // match fails.
        EXPECT_TRUE(failed.at(0).at(0).toString().contains(surroundings.failure))
            << failed.at(0).at(0).toString().toStdString();
        EXPECT_EQ(ready.count(), 0);
        EXPECT_FALSE(stream.isActive());
    }
    stream.stop();
    // The stop is inside the measured span too; waiting for one more tick makes sure the watch has
    // seen it all before its longest stall is read.
    ASSERT_TRUE(watch.waitForTick());
    EXPECT_LT(watch.longestStallMs(), kLongestStallMs);
    // Undoes the pause of the stopped-server case, since this fixture has no TearDown.
    server.resume();
}

INSTANTIATE_TEST_SUITE_P(
    Table, PulsePlaybackStreamSurroundingsTest,
    testing::Values(
        Surroundings{"default output", [](PrivatePulseServer &server) { return server.start(); }, "spk1", {}},
        Surroundings{"default output changed",
                     [](PrivatePulseServer &server) {
                         // The default moves to spk2 before the start, so the tone must be heard
                         // there.
                         return server.start() && server.pactl({"set-default-sink", "spk2"});
                     },
                     "spk2",
                     {}},
        Surroundings{
            "default output unloaded",
            [](PrivatePulseServer &server) {
                // With the new default spk2 unloaded, the tone is expected back on spk1.
                return server.start() && server.pactl({"set-default-sink", "spk2"}) && server.unloadSink("spk2");
            },
            "spk1",
            {}},
        Surroundings{"no output left",
                     [](PrivatePulseServer &server) {
                         // With both outputs unloaded, the start must fail with the server's
                         // reason.
                         return server.start() && server.unloadSink("spk1") && server.unloadSink("spk2");
                     },
                     {},
                     "No such entity"},
        Surroundings{"absent server", [](PrivatePulseServer &) { return true; }, {}, "Connection refused"},
        Surroundings{"stopped server",
                     [](PrivatePulseServer &server) {
                         if (!server.start())
                             return false;
                         // Started and then paused, the server does not answer, so the start gives
                         // up after kOpenTimeout, the 500 ms in the expected reason.
                         server.pause();
                         return true;
                     },
                     {},
                     "did not answer within 500 ms"}),
    CaseName());

TEST_F(PulsePlaybackStreamTest, AServerStoppedWhilePlayingNeverHoldsTheThread)
{
    ASSERT_TRUE(server.start());
    stream.start(sine());
    ASSERT_TRUE(playing.wait(5000));
    server.pause();

    EventLoopWatch watch;
    // With the server paused, the stop and the new start must both return without waiting on it,
    // and the start then fails within the open timeout.
    stream.stop();
    stream.start(sine());
    ASSERT_TRUE(failed.wait(5000)) << "the new start is given up";
    stream.stop();
    ASSERT_TRUE(watch.waitForTick());
    EXPECT_LT(watch.longestStallMs(), kLongestStallMs);
    std::cout << "longest stall with the server stopped: " << watch.longestStallMs() << " ms\n";

    // With the server back, a fresh start after the failed one must be heard on the default
    // output.
    server.resume();
    MonitorRecorder speaker(QStringLiteral("spk1"));
    ASSERT_TRUE(speaker.start());
    stream.start(sine());
    EXPECT_TRUE(speaker.waitForTone(kTone)) << "the server back, the next start plays";
}

TEST_F(PulsePlaybackStreamTest, LosingEveryOutputWhilePlayingFailsOnce)
{
    ASSERT_TRUE(server.start());
    stream.start(sine());
    ASSERT_TRUE(playing.wait(5000));
    // Removing both outputs while the tone plays must end in the failed signal and an inactive
    // stream.
    ASSERT_TRUE(server.unloadSink("spk2"));
    ASSERT_TRUE(server.unloadSink("spk1"));
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_FALSE(stream.isActive());
}

} // namespace
