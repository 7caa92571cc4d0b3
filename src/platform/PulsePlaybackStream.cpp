#include "platform/PulsePlaybackStream.h"

#include "base/Log.h"

#include <pulse/pulseaudio.h>

#include <QMetaObject>

#include <algorithm>
#include <utility>

namespace {

constexpr auto kDefaultOpenTimeout = std::chrono::milliseconds(2000);
// Short enough that a key tone is heard as the key goes down, long enough to ride out a busy moment.
constexpr pa_usec_t kTargetLatencyUsec = 50000;

pa_sample_spec samplesOf(const PulsePlaybackStream::Format &format)
{
    pa_sample_spec samples;
    samples.format = format.sample == PulsePlaybackStream::SampleFormat::Int16 ? PA_SAMPLE_S16LE : PA_SAMPLE_FLOAT32LE;
    samples.rate = uint32_t(format.rate);
    samples.channels = uint8_t(format.channels);
    return samples;
}

QString errorOf(pa_context *context)
{
    return QString::fromUtf8(pa_strerror(pa_context_errno(context)));
}

} // namespace

struct PulsePlaybackStream::Session {
    PulsePlaybackStream *owner;
    quint64 generation;
    Fill fill;
    QByteArray mediaName;
    pa_sample_spec samples;
    pa_context *context = nullptr;
    pa_stream *stream = nullptr;
    bool started = false;
    bool failureReported = false;

    static void contextStateChanged(pa_context *context, void *userdata);
    static void streamStateChanged(pa_stream *stream, void *userdata);
    static void streamStarted(pa_stream *stream, void *userdata);
    static void writeRequested(pa_stream *stream, size_t bytes, void *userdata);
    void connectStream();
};

PulsePlaybackStream::PulsePlaybackStream(const QString &mediaName, Format format, QObject *parent)
    : QObject(parent)
    , mediaName_(mediaName)
    , format_(format)
{
    loop_ = pa_threaded_mainloop_new();
    pa_threaded_mainloop_set_name(loop_, "pulse-playback");
    if (pa_threaded_mainloop_start(loop_) < 0)
        APP_LOG_ERROR(QStringLiteral("Failed : could not start the PulseAudio main loop for %1").arg(mediaName));
    openTimer_.setSingleShot(true);
    openTimer_.setInterval(kDefaultOpenTimeout);
    connect(&openTimer_, &QTimer::timeout, this, [this] {
        fail(generation_, QStringLiteral("the sound server did not answer within %1 ms").arg(openTimer_.interval()));
    });
    connect(this, &PulsePlaybackStream::ready, &openTimer_, &QTimer::stop);
}

PulsePlaybackStream::~PulsePlaybackStream()
{
    releaseSession();
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

void PulsePlaybackStream::start(Fill fill)
{
    releaseSession();
    auto session = std::make_unique<Session>(
        Session{this, ++generation_, std::move(fill), mediaName_.toUtf8(), samplesOf(format_)});
    pa_threaded_mainloop_lock(loop_);
    session->context = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Telvo Office");
    pa_context_set_state_callback(session->context, &Session::contextStateChanged, session.get());
    // Never spawn a server of our own: no server means no sound.
    if (pa_context_connect(session->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        reportFailure(session.get(), errorOf(session->context));
    session_ = std::move(session);
    pa_threaded_mainloop_unlock(loop_);
    openTimer_.start();
}

void PulsePlaybackStream::stop()
{
    releaseSession();
}

void PulsePlaybackStream::releaseSession()
{
    openTimer_.stop();
    ++generation_;
    if (!session_)
        return;
    pa_threaded_mainloop_lock(loop_);
    if (pa_stream *stream = session_->stream) {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_set_started_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
    }
    if (pa_context *context = session_->context) {
        pa_context_set_state_callback(context, nullptr, nullptr);
        // Closes the connection without waiting: a stopped server costs nothing here.
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    session_.reset();
    pa_threaded_mainloop_unlock(loop_);
}

void PulsePlaybackStream::fail(quint64 generation, const QString &reason)
{
    if (generation != generation_ || !session_)
        return;
    releaseSession();
    emit failed(reason);
}

// Reports from the libpulse thread go to this object's thread, and only count for the start they belong to.
void PulsePlaybackStream::report(Session *session, void (PulsePlaybackStream::*reportSignal)())
{
    QMetaObject::invokeMethod(
        this,
        [this, generation = session->generation, reportSignal] {
            if (generation == generation_)
                emit(this->*reportSignal)();
        },
        Qt::QueuedConnection);
}

void PulsePlaybackStream::reportFailure(Session *session, const QString &reason)
{
    if (std::exchange(session->failureReported, true))
        return;
    QMetaObject::invokeMethod(
        this, [this, generation = session->generation, reason] { fail(generation, reason); }, Qt::QueuedConnection);
}

void PulsePlaybackStream::Session::contextStateChanged(pa_context *context, void *userdata)
{
    auto *session = static_cast<Session *>(userdata);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY)
        session->connectStream();
    else if (!PA_CONTEXT_IS_GOOD(state))
        session->owner->reportFailure(session, errorOf(context));
}

void PulsePlaybackStream::Session::connectStream()
{
    pa_proplist *properties = pa_proplist_new();
    // An event sound: no role-based routing sends it anywhere but the default output.
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "event");
    stream = pa_stream_new_with_proplist(context, mediaName.constData(), &samples, nullptr, properties);
    pa_proplist_free(properties);
    if (!stream) {
        owner->reportFailure(this, errorOf(context));
        return;
    }
    pa_stream_set_state_callback(stream, &Session::streamStateChanged, this);
    pa_stream_set_write_callback(stream, &Session::writeRequested, this);
    pa_stream_set_started_callback(stream, &Session::streamStarted, this);
    pa_buffer_attr buffer;
    buffer.maxlength = uint32_t(-1);
    buffer.tlength = uint32_t(pa_usec_to_bytes(kTargetLatencyUsec, &samples));
    buffer.prebuf = uint32_t(-1);
    buffer.minreq = uint32_t(-1);
    buffer.fragsize = uint32_t(-1);
    // No device named: the server's default output at this moment.
    if (pa_stream_connect_playback(stream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
        owner->reportFailure(this, errorOf(context));
}

void PulsePlaybackStream::Session::streamStateChanged(pa_stream *stream, void *userdata)
{
    auto *session = static_cast<Session *>(userdata);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY)
        session->owner->report(session, &PulsePlaybackStream::ready);
    else if (!PA_STREAM_IS_GOOD(state))
        session->owner->reportFailure(session, errorOf(session->context));
}

void PulsePlaybackStream::Session::streamStarted(pa_stream *, void *userdata)
{
    auto *session = static_cast<Session *>(userdata);
    if (!std::exchange(session->started, true))
        session->owner->report(session, &PulsePlaybackStream::playing);
}

void PulsePlaybackStream::Session::writeRequested(pa_stream *stream, size_t bytes, void *userdata)
{
    auto *session = static_cast<Session *>(userdata);
    const size_t frameBytes = pa_frame_size(&session->samples);
    while (bytes >= frameBytes) {
        void *data = nullptr;
        size_t size = bytes;
        if (pa_stream_begin_write(stream, &data, &size) < 0 || !data)
            return;
        size = std::min(size, bytes);
        size -= size % frameBytes;
        if (size == 0) {
            pa_stream_cancel_write(stream);
            return;
        }
        session->fill(static_cast<char *>(data), size);
        if (pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        bytes -= size;
    }
}
