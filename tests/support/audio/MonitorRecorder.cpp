#include "support/audio/MonitorRecorder.h"

#include "support/audio/ToneDetector.h"

#include <QtTest/QTest>

#include <cmath>
#include <cstring>

namespace {
constexpr std::size_t kRecentSamples = MonitorRecorder::kSampleRate / 10;
constexpr double kSoundLevel = 0.01;
constexpr double kSilenceLevel = 0.001;
// The private server's null sinks sometimes hand the monitor only zeros for several seconds
// while a call's playback stream refills after an underrun, most often on a busy machine.
constexpr int kLevelTimeoutMs = 15000;
} // namespace

MonitorRecorder::MonitorRecorder(const QString &sink)
    : sink_(sink)
{
}

MonitorRecorder::~MonitorRecorder()
{
    for (QProcess *tool : {&parec_, &silence_}) {
        tool->kill();
        tool->waitForFinished(1000);
    }
}

bool MonitorRecorder::start()
{
    silence_.start("pacat", {"--playback", "-d", sink_, "--latency-msec=20", "/dev/zero"});
    if (!silence_.waitForStarted())
        return false;
    parec_.start("parec",
                 {"-d", sink_ + ".monitor", "--raw", "--format=float32le", "--rate=" + QString::number(kSampleRate),
                  "--channels=1", "--latency-msec=20"});
    if (!parec_.waitForStarted())
        return false;
    // An idle null sink renders in 2 s blocks; a suspend and resume restarts its clock at the
    // low latency the two streams ask for.
    QProcess::execute("pactl", {"suspend-sink", sink_, "1"});
    QProcess::execute("pactl", {"suspend-sink", sink_, "0"});
    return waitForSamples(1);
}

void MonitorRecorder::collect()
{
    recorded_.append(parec_.readAllStandardOutput());
}

bool MonitorRecorder::waitForSamples(qint64 count)
{
    return QTest::qWaitFor(
        [&] {
            collect();
            return qint64(recorded_.size() / sizeof(float)) >= count;
        },
        5000);
}

std::vector<float> MonitorRecorder::samples()
{
    collect();
    std::vector<float> values(recorded_.size() / sizeof(float));
    std::memcpy(values.data(), recorded_.constData(), values.size() * sizeof(float));
    return values;
}

double MonitorRecorder::recentLevel()
{
    const auto values = samples();
    if (values.size() < kRecentSamples)
        return 0.0;
    double sum = 0;
    for (std::size_t i = values.size() - kRecentSamples; i < values.size(); ++i)
        sum += double(values[i]) * values[i];
    return std::sqrt(sum / kRecentSamples);
}

double MonitorRecorder::recentToneShare(double frequency)
{
    const auto values = samples();
    if (values.size() < kRecentSamples)
        return 0.0;
    const float *recent = values.data() + values.size() - kRecentSamples;
    double energy = 0;
    for (std::size_t i = 0; i < kRecentSamples; ++i)
        energy += double(recent[i]) * recent[i];
    if (energy == 0)
        return 0.0;
    // A pure tone of that frequency gives a Goertzel power of N/2 times its energy.
    return ToneDetector::goertzelPower(recent, int(kRecentSamples), frequency, kSampleRate) * 2
        / (kRecentSamples * energy);
}

bool MonitorRecorder::waitForSound()
{
    return QTest::qWaitFor([&] { return recentLevel() > kSoundLevel; }, kLevelTimeoutMs);
}

bool MonitorRecorder::waitForTone(double frequency)
{
    return QTest::qWaitFor([&] { return recentLevel() > kSoundLevel && recentToneShare(frequency) > 0.5; },
                           kLevelTimeoutMs);
}

bool MonitorRecorder::waitForSilence()
{
    return QTest::qWaitFor([&] { return recentLevel() < kSilenceLevel; }, kLevelTimeoutMs);
}
