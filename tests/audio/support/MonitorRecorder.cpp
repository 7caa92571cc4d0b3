#include "MonitorRecorder.h"

#include <QtTest/QTest>

#include <cstring>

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
    parec_.start("parec", {"-d", sink_ + ".monitor", "--raw", "--format=float32le", "--rate=" + QString::number(kSampleRate),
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
