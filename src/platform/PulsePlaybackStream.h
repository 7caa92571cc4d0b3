#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

struct pa_threaded_mainloop;

// One stream of samples played on the sound server's default output, run by a libpulse thread
// of its own: start and stop return at once whatever the server does. Each start connects
// afresh, so it plays on the output that is the default at that moment. A server that is
// absent, refuses the stream, loses its output or does not answer within the open timeout
// leaves the stream silent and reports failed once.
class PulsePlaybackStream : public QObject {
    Q_OBJECT
public:
    enum class SampleFormat { Int16, Float32 }; // little-endian
    struct Format {
        SampleFormat sample;
        int rate;
        int channels;
    };
    // Fills all `size` bytes (whole frames) with the next samples; runs on the libpulse thread.
    using Fill = std::function<void(char *data, std::size_t size)>;

    PulsePlaybackStream(const QString &mediaName, Format format, QObject *parent = nullptr);
    ~PulsePlaybackStream() override;

    void setOpenTimeout(std::chrono::milliseconds timeout) { openTimer_.setInterval(timeout); }
    // Plays what `fill` gives until stopped, replacing what played before.
    void start(Fill fill);
    void stop();
    // Started, and neither stopped nor failed.
    bool isActive() const { return session_ != nullptr; }

signals:
    // The stream is connected: what fill gives from now on is heard.
    void ready();
    // The server began playing the first samples.
    void playing();
    void failed(const QString &reason);

private:
    struct Session;

    void releaseSession();
    void fail(quint64 generation, const QString &reason);
    void report(Session *session, void (PulsePlaybackStream::*reportSignal)());
    void reportFailure(Session *session, const QString &reason);

    QString mediaName_;
    Format format_;
    pa_threaded_mainloop *loop_ = nullptr;
    std::unique_ptr<Session> session_; // its libpulse objects guarded by the main loop's lock
    quint64 generation_ = 0; // which start the queued reports belong to
    QTimer openTimer_;
};
