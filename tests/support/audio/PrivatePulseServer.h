#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A PulseAudio daemon of our own, in a temporary folder with its own socket, HOME and runtime
// folder. The constructor points this process (and the tools it starts) at that socket only,
// so a test never meets another daemon, and never spawns one by accident.
class PrivatePulseServer {
public:
    // Two null sinks (the second at 48 kHz) and one null source; spk1 and mic1 are the defaults.
    static QStringList standardDevices();
    // Two ends of a call, each with a sine source for a microphone and a null sink for a speaker:
    // "ourtone" (1000 Hz) and "ours" (Our_Speaker) are the defaults, "fartone" (440 Hz) and "far"
    // (Far_Speaker) the other end's.
    static QStringList twoEndDevices();

    explicit PrivatePulseServer(const QStringList &deviceLines = standardDevices());
    ~PrivatePulseServer();

    bool start();
    void stop();
    bool isRunning() const { return daemon_.state() == QProcess::Running; }
    // A server that hangs: it keeps its socket but answers nothing until resumed.
    void pause();
    void resume();

    // Runs pactl against this server; the output is trimmed.
    bool pactl(const QStringList &arguments, QString *output = nullptr) const;
    QString defaultSink() const;
    // Unloads the null sink of that name, as when a headset goes.
    bool unloadSink(const QString &name) const;
    // The sinks that streams of this media name play on now, one per stream.
    QStringList sinksPlaying(const QString &mediaName) const;
    // An idle source delivers in long blocks; a suspend and resume restarts its clock at the
    // low latency of the streams reading it.
    void restartSource(const QString &name) const;

    QString path() const { return dir_.path(); }

private:
    bool writeConfiguration() const;

    QStringList deviceLines_;
    QTemporaryDir dir_;
    QProcess daemon_;
};
