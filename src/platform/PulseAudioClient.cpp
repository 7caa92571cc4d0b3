/*
 * Keeps a GUI-thread mirror of a PulseAudio server's sinks, sources and defaults, fed by libpulse
 * callbacks that run on the threaded main loop's thread with its lock held. Server events call
 * requestReadLocked, which keeps one three-part read in flight at a time. When all parts end,
 * readPartDoneLocked stores a CompletedRead and queues takeCompletedRead to the object's thread,
 * where applyRead replaces the mirror and emits signals. Each new context bumps generation_, so
 * queued reports from a replaced context are dropped. Writes and probes issue an operation under
 * the loop lock, then wait on the loop's condition for a time bounded by waitLocked's deadline
 * timer.
 */
#include "platform/PulseAudioClient.h"

#include "base/Log.h"

#include <pulse/pulseaudio.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

#include <cmath>

namespace {

// Starting interval of the single-shot reconnect timer; setReconnectInterval can change it.
constexpr auto kDefaultReconnectInterval = std::chrono::milliseconds(2000);

// The device.* properties that say what kind of hardware a device is.
const char *const kDescriptiveProperties[] = {
    PA_PROP_DEVICE_VENDOR_NAME, PA_PROP_DEVICE_FORM_FACTOR, PA_PROP_DEVICE_BUS,
    PA_PROP_DEVICE_API,         PA_PROP_DEVICE_CLASS,       PA_PROP_DEVICE_PROFILE_NAME,
};

// Used when the whole picture must be read again: when the context becomes ready, and after a late
// write refusal.
constexpr int kAllChanges
    = PulseAudioClient::DevicesAddedOrRemoved | PulseAudioClient::DevicesChanged | PulseAudioClient::DefaultsChanged;

// Works for both pa_sink_info and pa_source_info, which share these field names. Volume is the
// channel average divided by PA_VOLUME_NORM, so 1.0 is nominal volume: an average of 32768 over a
// norm of 65536 gives 0.5.
template <typename Info> PulseDevice deviceFrom(const Info *info, PulseDevice::Direction direction)
{
    PulseDevice device;
    device.direction = direction;
    device.index = info->index;
    device.name = QString::fromUtf8(info->name);
    // A null description or driver becomes an empty string; activePort keeps its default when the
    // device has no active port.
    device.description = QString::fromUtf8(info->description ? info->description : "");
    device.driver = QString::fromUtf8(info->driver ? info->driver : "");
    if (info->active_port && info->active_port->name)
        device.activePort = QString::fromUtf8(info->active_port->name);
    for (const char *key : kDescriptiveProperties)
        if (const char *value = pa_proplist_gets(info->proplist, key))
            device.properties.insert(QString::fromLatin1(key), QString::fromUtf8(value));
    device.sampleRate = info->sample_spec.rate;
    device.channels = info->sample_spec.channels;
    device.volume = float(pa_cvolume_avg(&info->volume)) / float(PA_VOLUME_NORM);
    device.muted = info->mute != 0;
    return device;
}

// Used only to build log texts.
QString directionWord(PulseDevice::Direction direction)
{
    return direction == PulseDevice::Direction::Playback ? QStringLiteral("output") : QStringLiteral("input");
}

} // namespace

// Read in flight. remaining counts the three requests that must each end before the read
// completes, and failed stays set once any part fails.
struct PulseAudioClient::MirrorRead {
    PulseServerState state;
    int remaining = 3; // server info, sinks, sources
    int changes = 0;
    bool failed = false;
};

// A finished read waiting to be taken, either by the queued takeCompletedRead or by
// connectToServer.
struct PulseAudioClient::CompletedRead {
    PulseServerState state;
    int changes = 0;
    bool failed = false;
};

// Passed as userdata to writeAnswered, so it must outlive the operation; when the wait ends
// unanswered, ownership moves into unansweredWrites_.
struct PulseAudioClient::PendingWrite {
    PulseAudioClient *client;
    QString what;
    bool answered = false;
    bool success = false;
    bool abandoned = false; // counted as sent before the answer came
};

// One moveOwnStreams request: the stream indexes matched by process id and media name, plus the
// count of move operations still unanswered.
struct PulseAudioClient::StreamMove {
    PulseAudioClient *client;
    bool playback;
    QByteArray processId;
    QByteArray mediaName;
    QByteArray deviceName;
    std::vector<quint32> indexes;
    int movesLeft = 0;
    bool failed = false;
};

// The main loop runs for the object's whole life; a failed start is only logged.
PulseAudioClient::PulseAudioClient(QObject *parent)
    : QObject(parent)
{
    loop_ = pa_threaded_mainloop_new();
    pa_threaded_mainloop_set_name(loop_, "pulse-client");
    if (pa_threaded_mainloop_start(loop_) < 0)
        APP_LOG_ERROR(QStringLiteral("Failed : could not start the PulseAudio main loop"));
    reconnectTimer_.setSingleShot(true);
    reconnectTimer_.setInterval(kDefaultReconnectInterval);
    // Acts only while a connection is still wanted and absent, so a timeout after
    // disconnectFromServer, or after the connection returned, does nothing.
    connect(&reconnectTimer_, &QTimer::timeout, this, [this] {
        if (wantConnected_ && !connected_)
            startContext();
    });
}

// The context is released under the lock first, so no callback reaches this object; only then is
// the loop stopped and freed.
PulseAudioClient::~PulseAudioClient()
{
    pa_threaded_mainloop_lock(loop_);
    releaseContextLocked();
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

// Blocks for up to connectTimeout_ until the first full read arrives or the context fails; the
// predicate is checked again after every loop signal. Because completedRead_ is taken here, the
// queued takeCompletedRead finds nothing. applyRead runs without announce, so connectionChanged is
// not emitted for a connection that the return value already reports.
bool PulseAudioClient::connectToServer()
{
    wantConnected_ = true;
    reconnectTimer_.stop();
    startContext();
    pa_threaded_mainloop_lock(loop_);
    waitLocked(connectTimeout_,
               [this] { return completedRead_ || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)); });
    std::unique_ptr<CompletedRead> read = std::move(completedRead_);
    pa_threaded_mainloop_unlock(loop_);
    // No read means the time ran out or the context failed. The context keeps connecting, and a
    // later read or loss arrives through the queued paths.
    if (!read || read->failed) {
        APP_LOG_WARN(QStringLiteral("No PulseAudio server answers yet; connecting in the background"));
        return false;
    }
    applyRead(std::move(*read), false);
    return true;
}

// wantConnected_ is cleared first, so a pending reconnect timeout or loss report starts no new
// context. No connectionChanged is emitted and lostConnections_ is not counted.
void PulseAudioClient::disconnectFromServer()
{
    wantConnected_ = false;
    reconnectTimer_.stop();
    pa_threaded_mainloop_lock(loop_);
    releaseContextLocked();
    pa_threaded_mainloop_unlock(loop_);
    connected_ = false;
    reportedConnected_ = false;
    mirror_.reset();
}

// Any earlier context is released and generation_ is bumped, so queued takeCompletedRead and
// onContextLost calls from it see a stale generation and do nothing.
void PulseAudioClient::startContext()
{
    pa_threaded_mainloop_lock(loop_);
    releaseContextLocked();
    ++generation_;
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Telvo Office");
    pa_context_set_state_callback(context_, &PulseAudioClient::contextStateCallback, this);
    // Never spawn a server of our own: no server means no devices.
    pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    pa_threaded_mainloop_unlock(loop_);
}

void PulseAudioClient::releaseContextLocked()
{
    if (!context_)
        return;
    // The callbacks are cleared before disconnecting, so the context's move to a terminated state
    // queues no onContextLost.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
    connected_ = false;
    // The context's operations are cancelled with it: nothing answers these any more.
    read_.reset();
    readAgain_ = false;
    changesForNextRead_ = 0;
    completedRead_.reset();
    unansweredWrites_.clear();
    streamMoves_.clear();
    probePending_ = false;
}

// Runs on the loop thread with the lock held. The generation is captured now, so a later
// startContext turns the queued loss report into a no-op.
void PulseAudioClient::contextStateCallback(pa_context *context, void *userdata)
{
    auto *self = static_cast<PulseAudioClient *>(userdata);
    const auto state = pa_context_get_state(context);
    const quint64 generation = self->generation_;
    if (state == PA_CONTEXT_READY) {
        pa_context_set_subscribe_callback(
            context,
            [](pa_context *, pa_subscription_event_type_t type, uint32_t, void *client) {
                // Server-facility events mean the defaults may have moved. Change events on sinks
                // or sources mean their properties changed. New and remove events count as devices
                // added or removed.
                const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
                const int kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
                int change = DevicesAddedOrRemoved;
                if (facility == PA_SUBSCRIPTION_EVENT_SERVER)
                    change = DefaultsChanged;
                else if (kind == PA_SUBSCRIPTION_EVENT_CHANGE)
                    change = DevicesChanged;
                static_cast<PulseAudioClient *>(client)->requestReadLocked(change);
            },
            self);
        const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE
                                                 | PA_SUBSCRIPTION_MASK_SERVER);
        // The subscription's own completion is not awaited, and a null operation is ignored.
        if (pa_operation *operation = pa_context_subscribe(context, mask, nullptr, nullptr))
            pa_operation_unref(operation);
        self->connected_ = true;
        self->everConnected_ = true;
        // The connection is reported once the mirror holds the server's first read.
        self->requestReadLocked(kAllChanges);
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        self->connected_ = false;
        QMetaObject::invokeMethod(
            self, [self, generation] { self->onContextLost(generation); }, Qt::QueuedConnection);
    }
    // Wakes connectToServer's wait, so it sees a failed state as well as a finished read.
    pa_threaded_mainloop_signal(self->loop_, 0);
}

void PulseAudioClient::requestReadLocked(int changes)
{
    // Pulse sends many events at once; one read at a time serves all that came meanwhile.
    changesForNextRead_ |= changes;
    // For example, DevicesChanged arriving during a read sets readAgain_, and the next read
    // carries it together with every change OR'd in meanwhile.
    if (read_)
        readAgain_ = true;
    else
        startReadLocked();
}

void PulseAudioClient::startReadLocked()
{
    // Does nothing unless the context is ready; the gathered changes then stay in
    // changesForNextRead_ until a later request.
    if (!context_ || pa_context_get_state(context_) != PA_CONTEXT_READY)
        return;
    read_ = std::make_unique<MirrorRead>();
    read_->changes = std::exchange(changesForNextRead_, 0);
    readAgain_ = false;
    const pa_operation *operations[] = {
        pa_context_get_server_info(context_, &PulseAudioClient::mirrorServerInfo, this),
        pa_context_get_sink_info_list(context_, &PulseAudioClient::mirrorSinkInfo, this),
        pa_context_get_source_info_list(context_, &PulseAudioClient::mirrorSourceInfo, this),
    };
    // A part that could not be issued is counted as done and failed at once, so remaining still
    // reaches zero.
    for (const pa_operation *operation : operations) {
        if (operation) {
            pa_operation_unref(const_cast<pa_operation *>(operation));
        } else {
            read_->failed = true;
            readPartDoneLocked();
        }
    }
}

void PulseAudioClient::mirrorServerInfo(pa_context *, const pa_server_info *info, void *userdata)
{
    auto *self = static_cast<PulseAudioClient *>(userdata);
    // A null read_ means the read was dropped along with its context, so late answers are ignored.
    if (!self->read_)
        return;
    if (info) {
        self->read_->state.defaultSinkName = QString::fromUtf8(info->default_sink_name ? info->default_sink_name : "");
        self->read_->state.defaultSourceName
            = QString::fromUtf8(info->default_source_name ? info->default_source_name : "");
    } else {
        self->read_->failed = true;
    }
    self->readPartDoneLocked();
}

void PulseAudioClient::mirrorSinkInfo(pa_context *, const pa_sink_info *info, int eol, void *userdata)
{
    auto *self = static_cast<PulseAudioClient *>(userdata);
    if (!self->read_)
        return;
    // In list callbacks, eol 0 carries one device, a positive eol marks the end and a negative eol
    // an error; only the end counts this part as done.
    if (eol == 0) {
        self->read_->state.sinks.push_back(deviceFrom(info, PulseDevice::Direction::Playback));
        return;
    }
    self->read_->failed |= eol < 0;
    self->readPartDoneLocked();
}

void PulseAudioClient::mirrorSourceInfo(pa_context *, const pa_source_info *info, int eol, void *userdata)
{
    auto *self = static_cast<PulseAudioClient *>(userdata);
    if (!self->read_)
        return;
    if (eol == 0) {
        // Sources that monitor a sink are skipped, so sources holds only capture devices.
        if (info->monitor_of_sink == PA_INVALID_INDEX)
            self->read_->state.sources.push_back(deviceFrom(info, PulseDevice::Direction::Capture));
        return;
    }
    self->read_->failed |= eol < 0;
    self->readPartDoneLocked();
}

void PulseAudioClient::readPartDoneLocked()
{
    // When all three parts are in, the read is handed off. The signal wakes connectToServer, and
    // the queued call carries the generation so that a read from a replaced context is dropped.
    if (--read_->remaining > 0)
        return;
    std::unique_ptr<MirrorRead> read = std::move(read_);
    auto completed
        = std::make_unique<CompletedRead>(CompletedRead{std::move(read->state), read->changes, read->failed});
    // A read nobody took yet is replaced: its changes go with the newer one.
    if (completedRead_)
        completed->changes |= completedRead_->changes;
    completedRead_ = std::move(completed);
    pa_threaded_mainloop_signal(loop_, 0);
    QMetaObject::invokeMethod(
        this, [this, generation = generation_] { takeCompletedRead(generation); }, Qt::QueuedConnection);
    // A follow-up read starts only now, which keeps at most one read_ in flight.
    if (readAgain_)
        startReadLocked();
}

// Runs on the object's thread. A newer generation, or a read already taken by connectToServer,
// leaves nothing to apply.
void PulseAudioClient::takeCompletedRead(quint64 generation)
{
    pa_threaded_mainloop_lock(loop_);
    std::unique_ptr<CompletedRead> read = generation == generation_ ? std::move(completedRead_) : nullptr;
    pa_threaded_mainloop_unlock(loop_);
    if (read)
        applyRead(std::move(*read), true);
}

// A failed read keeps the previous mirror. The first successful read after connecting only reports
// the connection; its changes are not emitted as serverChanged.
void PulseAudioClient::applyRead(CompletedRead read, bool announce)
{
    if (read.failed) {
        APP_LOG_ERROR(QStringLiteral("Failed : a read of the PulseAudio server's devices failed"));
        return;
    }
    mirror_ = std::move(read.state);
    if (!reportedConnected_) {
        reportedConnected_ = true;
        APP_LOG_INFO(QStringLiteral("Connected to the PulseAudio server"));
        if (announce)
            emit connectionChanged(true);
        return;
    }
    // announce is false only when connectToServer applies the read itself.
    if (announce && read.changes)
        emit serverChanged(read.changes);
}

// A loss counts only if the connection had been reported, so a server that failed before its first
// read adds nothing to lostConnections_.
void PulseAudioClient::onContextLost(quint64 generation)
{
    if (generation != generation_)
        return;
    mirror_.reset();
    if (reportedConnected_) {
        reportedConnected_ = false;
        ++lostConnections_;
        APP_LOG_WARN(QStringLiteral("Lost the PulseAudio server"));
        emit connectionChanged(false);
    }
    if (wantConnected_)
        reconnectTimer_.start();
}

// Called with the lock held; pa_threaded_mainloop_wait releases the lock while it sleeps. A
// one-shot timer on the loop sets expired and signals, which bounds the wait. Any callback's
// signal wakes the wait, so done is checked after each wake, and the result is done's last value.
bool PulseAudioClient::waitLocked(std::chrono::milliseconds timeout, const std::function<bool()> &done)
{
    struct Deadline {
        pa_threaded_mainloop *loop;
        bool expired = false;
    } deadline{loop_};
    timeval when;
    pa_gettimeofday(&when);
    // For example, 150 ms becomes 150000 microseconds added to the current time.
    pa_timeval_add(&when, pa_usec_t(std::chrono::microseconds(timeout).count()));
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(loop_);
    pa_time_event *timer = api->time_new(
        api, &when,
        [](pa_mainloop_api *, pa_time_event *, const timeval *, void *userdata) {
            auto *d = static_cast<Deadline *>(userdata);
            d->expired = true;
            pa_threaded_mainloop_signal(d->loop, 0);
        },
        &deadline);
    while (!done() && !deadline.expired)
        pa_threaded_mainloop_wait(loop_);
    // The timer is freed before deadline goes out of scope, so its callback never touches a dead
    // stack object.
    api->time_free(timer);
    return done();
}

// Keeps at most one probe outstanding; probePending_ clears when the probe ends.
void PulseAudioClient::probeServer()
{
    if (!connected_)
        return;
    pa_threaded_mainloop_lock(loop_);
    if (!probePending_)
        sendProbeLocked();
    pa_threaded_mainloop_unlock(loop_);
}

bool PulseAudioClient::serverAnswers()
{
    if (!connected_)
        return false;
    pa_threaded_mainloop_lock(loop_);
    const auto ready = [this] { return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY; };
    if (ready() && (probePending_ || sendProbeLocked())) {
        // Waits only for what is left of probeTimeout_, counted from when the outstanding probe
        // was sent. With a 100 ms timeout and a probe sent 40 ms ago, it waits up to 60 ms; ceil
        // rounds a partial millisecond up.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(probeSentAt_ + probeTimeout_
                                                                       - std::chrono::steady_clock::now());
        // A probe that went unanswered that long already tells: no wait at all.
        if (left.count() > 0)
            waitLocked(left, [&] { return !probePending_ || !ready(); });
    }
    // True only with a ready context and no probe pending; a probe still pending after the wait
    // stays pending for the next call.
    const bool answers = ready() && !probePending_;
    pa_threaded_mainloop_unlock(loop_);
    return answers;
}

// Records the send time that serverAnswers measures from, and returns false when libpulse did not
// take the request.
bool PulseAudioClient::sendProbeLocked()
{
    if (!context_)
        return false;
    // The server's own description: small, and answered by the server itself, not from this side.
    pa_operation *operation = pa_context_get_server_info(context_, &PulseAudioClient::probeAnswered, this);
    if (!operation)
        return false;
    pa_operation_unref(operation);
    probePending_ = true;
    probeSentAt_ = std::chrono::steady_clock::now();
    return true;
}

void PulseAudioClient::probeAnswered(pa_context *context, const pa_server_info *info, void *userdata)
{
    auto *self = static_cast<PulseAudioClient *>(userdata);
    // No answer within libpulse's own timeout comes as a failure: asked again, still counted from the first.
    if (!info) {
        if (pa_operation *again = pa_context_get_server_info(context, &PulseAudioClient::probeAnswered, self)) {
            pa_operation_unref(again);
            return;
        }
    }
    // Reached on a real answer, or when a failed probe could not be asked again.
    self->probePending_ = false;
    pa_threaded_mainloop_signal(self->loop_, 0);
}

// A linear search by exact name. The pointer points into mirror_ and stays valid only until the
// next applyRead or reset.
PulseDevice *PulseAudioClient::mirroredDevice(PulseDevice::Direction direction, const QString &name)
{
    if (!mirror_)
        return nullptr;
    auto &devices = direction == PulseDevice::Direction::Playback ? mirror_->sinks : mirror_->sources;
    const auto found
        = std::find_if(devices.begin(), devices.end(), [&](const PulseDevice &device) { return device.name == name; });
    return found == devices.end() ? nullptr : &*found;
}

// Returns false when not connected, when libpulse would not take the operation, or when the server
// refused in time. Returns true when the server accepted in time or did not answer in time. The
// issue callback gets the PendingWrite as the userdata for writeAnswered.
bool PulseAudioClient::write(const QString &what, const std::function<pa_operation *(pa_context *, void *)> &issue)
{
    if (!connected_)
        return false;
    auto pending = std::make_unique<PendingWrite>(PendingWrite{this, what});
    PendingWrite *write = pending.get();
    pa_threaded_mainloop_lock(loop_);
    pa_operation *operation = context_ ? issue(context_, write) : nullptr;
    if (!operation) {
        pa_threaded_mainloop_unlock(loop_);
        APP_LOG_ERROR(QStringLiteral("Failed : PulseAudio did not take %1").arg(what));
        return false;
    }
    pa_operation_unref(operation);
    // A server that still owes an answer is stalled: a second wait would only add to the first.
    if (operationTimeout_.count() > 0 && unansweredWrites_.empty())
        waitLocked(operationTimeout_,
                   [&] { return write->answered || pa_context_get_state(context_) != PA_CONTEXT_READY; });
    // A zero operation timeout skips the wait, and the callback cannot run while the lock is held.
    // Every such write therefore ends here unanswered and is counted as sent.
    const bool answered = write->answered;
    const bool success = write->success;
    if (!answered) {
        // Marked under the lock, so writeAnswered on the loop thread takes the late path instead
        // of signalling a waiter that is gone.
        write->abandoned = true;
        unansweredWrites_.push_back(std::move(pending));
    }
    pa_threaded_mainloop_unlock(loop_);
    if (!answered) {
        APP_LOG_WARN(QStringLiteral("PulseAudio has not answered %1 yet; counted as sent").arg(what));
        return true;
    }
    if (!success)
        APP_LOG_ERROR(QStringLiteral("Failed : PulseAudio refused %1").arg(what));
    return success;
}

// Runs on the loop thread with the lock held. An awaited write only needs its flags set and the
// waiter woken, because write's local pointer still owns it.
void PulseAudioClient::writeAnswered(pa_context *, int success, void *userdata)
{
    auto *write = static_cast<PendingWrite *>(userdata);
    write->answered = true;
    write->success = success != 0;
    PulseAudioClient *self = write->client;
    if (!write->abandoned) {
        pa_threaded_mainloop_signal(self->loop_, 0);
        return;
    }
    // A late refusal is logged on the object's thread, and the mirror is read again, because the
    // setter already changed the mirror as if the write had succeeded.
    if (!write->success) {
        QMetaObject::invokeMethod(
            self,
            [what = write->what] {
                APP_LOG_ERROR(QStringLiteral("Failed : PulseAudio refused %1 after it was counted as sent").arg(what));
            },
            Qt::QueuedConnection);
        self->requestReadLocked(kAllChanges);
    }
    // Destroys the PendingWrite, so write must not be used after this.
    self->unansweredWrites_.remove_if([write](const auto &pending) { return pending.get() == write; });
}

bool PulseAudioClient::setDefaultDevice(PulseDevice::Direction direction, const QString &name)
{
    // Checked against the mirror first, so a device missing from the last read is refused without
    // asking the server.
    if (!mirroredDevice(direction, name)) {
        APP_LOG_ERROR(QStringLiteral("Failed : no PulseAudio %1 device named %2").arg(directionWord(direction), name));
        return false;
    }
    // Kept in a local variable because the lambda passes its buffer to libpulse inside write.
    const QByteArray utf8 = name.toUtf8();
    const bool sent = write(QStringLiteral("the default %1 %2").arg(directionWord(direction), name),
                            [&](pa_context *context, void *pending) {
                                return direction == PulseDevice::Direction::Playback
                                    ? pa_context_set_default_sink(context, utf8.constData(), &writeAnswered, pending)
                                    : pa_context_set_default_source(context, utf8.constData(), &writeAnswered, pending);
                            });
    // After a write counted as sent, the mirror's default changes now, before any server event
    // confirms it.
    if (sent && mirror_)
        (direction == PulseDevice::Direction::Playback ? mirror_->defaultSinkName : mirror_->defaultSourceName) = name;
    return sent;
}

bool PulseAudioClient::setVolume(PulseDevice::Direction direction, const QString &name, quint8 channels, float volume)
{
    if (channels == 0 || channels > PA_CHANNELS_MAX || !mirroredDevice(direction, name))
        return false;
    pa_cvolume levels;
    // Every channel gets the same level: volume 0.5 on 2 channels sets both to 32768. The channel
    // count comes from the caller, not from the mirror.
    pa_cvolume_set(&levels, channels, pa_volume_t(std::lround(double(volume) * PA_VOLUME_NORM)));
    const QByteArray utf8 = name.toUtf8();
    const bool sent = write(QStringLiteral("the volume of %1").arg(name), [&](pa_context *context, void *pending) {
        return direction == PulseDevice::Direction::Playback
            ? pa_context_set_sink_volume_by_name(context, utf8.constData(), &levels, &writeAnswered, pending)
            : pa_context_set_source_volume_by_name(context, utf8.constData(), &levels, &writeAnswered, pending);
    });
    // The mirror keeps only an average, so it is set to the single level sent.
    if (PulseDevice *device = mirroredDevice(direction, name); sent && device)
        device->volume = volume;
    return sent;
}

bool PulseAudioClient::setMute(PulseDevice::Direction direction, const QString &name, bool muted)
{
    // Follows the same steps as setVolume: checked against the mirror, sent, and the mirrored flag
    // updated once the write counts as sent.
    if (!mirroredDevice(direction, name))
        return false;
    const QByteArray utf8 = name.toUtf8();
    const bool sent = write(QStringLiteral("the mute of %1").arg(name), [&](pa_context *context, void *pending) {
        return direction == PulseDevice::Direction::Playback
            ? pa_context_set_sink_mute_by_name(context, utf8.constData(), muted, &writeAnswered, pending)
            : pa_context_set_source_mute_by_name(context, utf8.constData(), muted, &writeAnswered, pending);
    });
    if (PulseDevice *device = mirroredDevice(direction, name); sent && device)
        device->muted = muted;
    return sent;
}

bool PulseAudioClient::moveOwnStreams(PulseDevice::Direction direction, const QString &mediaName,
                                      const QString &deviceName)
{
    // Returns once the listing is issued; the moves' outcome is only logged. streamMoves_ owns the
    // StreamMove until finishStreamMoveLocked removes it or the context is released.
    if (!connected_)
        return false;
    const bool playback = direction == PulseDevice::Direction::Playback;
    // Compared as text with each stream's application process id property.
    const QByteArray processId = QByteArray::number(QCoreApplication::applicationPid());
    auto move = std::make_unique<StreamMove>(
        StreamMove{this, playback, processId, mediaName.toUtf8(), deviceName.toUtf8(), {}});
    pa_threaded_mainloop_lock(loop_);
    pa_operation *operation = nullptr;
    if (context_)
        operation = playback
            ? pa_context_get_sink_input_info_list(context_, &ownStreamListed<pa_sink_input_info>, move.get())
            : pa_context_get_source_output_info_list(context_, &ownStreamListed<pa_source_output_info>, move.get());
    if (operation) {
        pa_operation_unref(operation);
        streamMoves_.push_back(std::move(move));
    }
    pa_threaded_mainloop_unlock(loop_);
    return operation != nullptr;
}

// Sink inputs and source outputs answer alike; once listed, this process's streams are moved.
template <typename Info>
void PulseAudioClient::ownStreamListed(pa_context *context, const Info *info, int eol, void *userdata)
{
    // A stream matches only when both its process id and media name properties are present and
    // equal. At the end of the list, one move is issued per matched stream; when none matched or
    // none could be issued, the request finishes at once.
    auto *move = static_cast<StreamMove *>(userdata);
    if (eol == 0) {
        const char *process = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
        const char *media = pa_proplist_gets(info->proplist, PA_PROP_MEDIA_NAME);
        if (process && media && move->processId == process && move->mediaName == media)
            move->indexes.push_back(info->index);
        return;
    }
    // failed starts from the listing's result, and any move that could not be issued sets it as
    // well.
    move->failed = eol < 0;
    for (const quint32 index : move->indexes) {
        pa_operation *operation = move->playback
            ? pa_context_move_sink_input_by_name(context, index, move->deviceName.constData(), &streamMoved, move)
            : pa_context_move_source_output_by_name(context, index, move->deviceName.constData(), &streamMoved, move);
        if (operation) {
            ++move->movesLeft;
            pa_operation_unref(operation);
        } else {
            move->failed = true;
        }
    }
    if (move->movesLeft == 0)
        move->client->finishStreamMoveLocked(move);
}

void PulseAudioClient::streamMoved(pa_context *, int success, void *userdata)
{
    // Any refused move marks the request failed; the last move to answer finishes it.
    auto *move = static_cast<StreamMove *>(userdata);
    move->failed |= success == 0;
    if (--move->movesLeft == 0)
        move->client->finishStreamMoveLocked(move);
}

void PulseAudioClient::finishStreamMoveLocked(StreamMove *move)
{
    // Logging is queued to the object's thread. Removing the entry destroys move, so callers must
    // not use it afterwards.
    if (move->failed)
        QMetaObject::invokeMethod(
            this,
            [device = QString::fromUtf8(move->deviceName)] {
                APP_LOG_ERROR(QStringLiteral("Failed : could not move this program's audio to %1").arg(device));
            },
            Qt::QueuedConnection);
    streamMoves_.remove_if([move](const auto &m) { return m.get() == move; });
}
