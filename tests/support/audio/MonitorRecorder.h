#pragma once

#include <QProcess>
#include <QString>

#include <vector>

// Records what a sink plays (its monitor) with parec as 8 kHz mono float samples. A silent
// low-latency stream keeps the sink running, so the monitor delivers at once and loses no tone.
class MonitorRecorder {
public:
    static constexpr int kSampleRate = 8000;

    explicit MonitorRecorder(const QString &sink);
    ~MonitorRecorder();

    // Returns once samples flow, so nothing played afterwards is missed.
    bool start();
    // Waits until at least this many samples were recorded in all.
    bool waitForSamples(qint64 count);
    std::vector<float> samples();
    // Root mean square of the last 100 ms recorded; 0 before there are that many.
    double recentLevel();
    // The share (0 to 1) of the last 100 ms's power that lies at that frequency.
    double recentToneShare(double frequency);

    // Wait up to 15 s for the last 100 ms to be loud (root mean square above 0.01), or nearly
    // silent (below 0.001); waitForTone also wants at least half their power at that frequency.
    bool waitForSound();
    bool waitForTone(double frequency);
    bool waitForSilence();

private:
    void collect();

    QString sink_;
    QProcess silence_;
    QProcess parec_;
    QByteArray recorded_;
};
