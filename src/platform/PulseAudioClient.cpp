#include "platform/PulseAudioClient.h"

#include "base/Log.h"

#include <pulse/pulseaudio.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

#include <cmath>

namespace {

constexpr auto kDefaultReconnectInterval = std::chrono::milliseconds(2000);

// The device.* properties that say what kind of hardware a device is.
const char *const kDescriptiveProperties[] = {
    PA_PROP_DEVICE_VENDOR_NAME, PA_PROP_DEVICE_FORM_FACTOR, PA_PROP_DEVICE_BUS,
    PA_PROP_DEVICE_API,         PA_PROP_DEVICE_CLASS,       PA_PROP_DEVICE_PROFILE_NAME,
};

struct StateRead {
    PulseServerState state;
    bool failed = false;
};

struct SuccessResult {
    bool success = false;
};

template <typename Info>
PulseDevice deviceFrom(const Info *info, PulseDevice::Direction direction)
{
    PulseDevice device;
    device.direction = direction;
    device.index = info->index;
    device.name = QString::fromUtf8(info->name);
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

void serverInfoCallback(pa_context *, const pa_server_info *info, void *userdata)
{
    auto *read = static_cast<StateRead *>(userdata);
    if (!info) {
        read->failed = true;
        return;
    }
    read->state.defaultSinkName = QString::fromUtf8(info->default_sink_name ? info->default_sink_name : "");
    read->state.defaultSourceName = QString::fromUtf8(info->default_source_name ? info->default_source_name : "");
}

void sinkInfoCallback(pa_context *, const pa_sink_info *info, int eol, void *userdata)
{
    auto *read = static_cast<StateRead *>(userdata);
    if (eol < 0)
        read->failed = true;
    else if (eol == 0)
        read->state.sinks.push_back(deviceFrom(info, PulseDevice::Direction::Playback));
}

void sourceInfoCallback(pa_context *, const pa_source_info *info, int eol, void *userdata)
{
    auto *read = static_cast<StateRead *>(userdata);
    if (eol < 0)
        read->failed = true;
    else if (eol == 0 && info->monitor_of_sink == PA_INVALID_INDEX)
        read->state.sources.push_back(deviceFrom(info, PulseDevice::Direction::Capture));
}

struct StreamList {
    QByteArray processId;
    QByteArray mediaName;
    std::vector<quint32> indexes;
    bool failed = false;
};

// Sink inputs and source outputs answer alike.
template <typename Info>
void collectOwnStream(pa_context *, const Info *info, int eol, void *userdata)
{
    auto *list = static_cast<StreamList *>(userdata);
    if (eol < 0) {
        list->failed = true;
        return;
    }
    if (eol > 0)
        return;
    const char *process = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
    const char *media = pa_proplist_gets(info->proplist, PA_PROP_MEDIA_NAME);
    if (process && media && list->processId == process && list->mediaName == media)
        list->indexes.push_back(info->index);
}

void successCallback(pa_context *, int success, void *userdata)
{
    static_cast<SuccessResult *>(userdata)->success = success != 0;
}

void signalLoop(pa_operation *, void *loop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(loop), 0);
}

} // namespace

PulseAudioClient::PulseAudioClient(QObject *parent)
    : QObject(parent)
{
    loop_ = pa_threaded_mainloop_new();
    pa_threaded_mainloop_set_name(loop_, "pulse-client");
    if (pa_threaded_mainloop_start(loop_) < 0)
        APP_LOG_ERROR(QStringLiteral("Failed : could not start the PulseAudio main loop"));
    reconnectTimer_.setSingleShot(true);
    reconnectTimer_.setInterval(kDefaultReconnectInterval);
    connect(&reconnectTimer_, &QTimer::timeout, this, [this] {
        if (wantConnected_ && !connected_)
            startContext();
    });
}

PulseAudioClient::~PulseAudioClient()
{
    pa_threaded_mainloop_lock(loop_);
    releaseContextLocked();
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

bool PulseAudioClient::connectToServer()
{
    wantConnected_ = true;
    reconnectTimer_.stop();
    startContext();
    pa_threaded_mainloop_lock(loop_);
    waitLocked([this] {
        const auto state = pa_context_get_state(context_);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    const bool ready = pa_context_get_state(context_) == PA_CONTEXT_READY;
    pa_threaded_mainloop_unlock(loop_);
    if (ready)
        reportedConnected_ = true;
    else
        APP_LOG_WARN(QStringLiteral("No PulseAudio server answers; retrying in the background"));
    return ready;
}

void PulseAudioClient::disconnectFromServer()
{
    wantConnected_ = false;
    reconnectTimer_.stop();
    pa_threaded_mainloop_lock(loop_);
    releaseContextLocked();
    pa_threaded_mainloop_unlock(loop_);
    connected_ = false;
    reportedConnected_ = false;
}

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
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
    connected_ = false;
}

void PulseAudioClient::contextStateCallback(pa_context *context, void *userdata)
{
    auto *self = static_cast<PulseAudioClient *>(userdata);
    const auto state = pa_context_get_state(context);
    const quint64 generation = self->generation_;
    if (state == PA_CONTEXT_READY) {
        pa_context_set_subscribe_callback(
            context,
            [](pa_context *, pa_subscription_event_type_t type, uint32_t, void *client) {
                static_cast<PulseAudioClient *>(client)->noteEvent(type);
            },
            self);
        const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE
                                                 | PA_SUBSCRIPTION_MASK_SERVER);
        if (pa_operation *operation = pa_context_subscribe(context, mask, nullptr, nullptr))
            pa_operation_unref(operation);
        self->connected_ = true;
        QMetaObject::invokeMethod(self, [self, generation] { self->onContextReady(generation); },
                                  Qt::QueuedConnection);
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        self->connected_ = false;
        QMetaObject::invokeMethod(self, [self, generation] { self->onContextLost(generation); },
                                  Qt::QueuedConnection);
    }
    pa_threaded_mainloop_signal(self->loop_, 0);
}

void PulseAudioClient::noteEvent(int eventType)
{
    const int facility = eventType & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const int kind = eventType & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    int change = 0;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER)
        change = DefaultsChanged;
    else if (kind == PA_SUBSCRIPTION_EVENT_CHANGE)
        change = DevicesChanged;
    else
        change = DevicesAddedOrRemoved;
    // Pulse sends many events at once; one queued delivery carries all of them.
    if (pendingChanges_.fetch_or(change) == 0)
        QMetaObject::invokeMethod(this, &PulseAudioClient::deliverChanges, Qt::QueuedConnection);
}

void PulseAudioClient::deliverChanges()
{
    if (const int changes = pendingChanges_.exchange(0))
        emit serverChanged(changes);
}

void PulseAudioClient::onContextReady(quint64 generation)
{
    if (generation != generation_ || reportedConnected_)
        return;
    reportedConnected_ = true;
    APP_LOG_INFO(QStringLiteral("Connected to the PulseAudio server"));
    emit connectionChanged(true);
}

void PulseAudioClient::onContextLost(quint64 generation)
{
    if (generation != generation_)
        return;
    if (reportedConnected_) {
        reportedConnected_ = false;
        APP_LOG_WARN(QStringLiteral("Lost the PulseAudio server"));
        emit connectionChanged(false);
    }
    if (wantConnected_)
        reconnectTimer_.start();
}

bool PulseAudioClient::waitLocked(const std::function<bool()> &done)
{
    struct Deadline {
        pa_threaded_mainloop *loop;
        bool expired = false;
    } deadline{loop_};
    timeval when;
    pa_gettimeofday(&when);
    pa_timeval_add(&when, pa_usec_t(std::chrono::microseconds(operationTimeout_).count()));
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
    api->time_free(timer);
    const bool finished = done();
    if (!finished)
        APP_LOG_ERROR(QStringLiteral("Failed : the PulseAudio server did not answer in time"));
    return finished;
}

bool PulseAudioClient::runLocked(const std::vector<pa_operation *> &operations)
{
    bool issued = true;
    for (pa_operation *operation : operations) {
        if (operation)
            pa_operation_set_state_callback(operation, &signalLoop, loop_);
        else
            issued = false;
    }
    if (issued) {
        waitLocked([&] {
            if (pa_context_get_state(context_) != PA_CONTEXT_READY)
                return true;
            for (pa_operation *operation : operations)
                if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
                    return false;
            return true;
        });
    }
    bool done = issued;
    for (pa_operation *operation : operations) {
        if (!operation)
            continue;
        if (pa_operation_get_state(operation) != PA_OPERATION_DONE) {
            done = false;
            pa_operation_cancel(operation);
        }
        pa_operation_set_state_callback(operation, nullptr, nullptr);
        pa_operation_unref(operation);
    }
    return done;
}

std::optional<PulseServerState> PulseAudioClient::readServerState()
{
    if (!connected_)
        return std::nullopt;
    StateRead read;
    pa_threaded_mainloop_lock(loop_);
    const bool done = context_
        && runLocked({pa_context_get_server_info(context_, &serverInfoCallback, &read),
                      pa_context_get_sink_info_list(context_, &sinkInfoCallback, &read),
                      pa_context_get_source_info_list(context_, &sourceInfoCallback, &read)});
    pa_threaded_mainloop_unlock(loop_);
    if (!done || read.failed)
        return std::nullopt;
    return std::move(read.state);
}

bool PulseAudioClient::runSuccessOperation(const std::function<pa_operation *(pa_context *, void *)> &issue)
{
    if (!connected_)
        return false;
    SuccessResult result;
    pa_threaded_mainloop_lock(loop_);
    const bool done = context_ && runLocked({issue(context_, &result)});
    pa_threaded_mainloop_unlock(loop_);
    return done && result.success;
}

bool PulseAudioClient::setDefaultDevice(PulseDevice::Direction direction, const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    return runSuccessOperation([&](pa_context *context, void *result) {
        return direction == PulseDevice::Direction::Playback
            ? pa_context_set_default_sink(context, utf8.constData(), &successCallback, result)
            : pa_context_set_default_source(context, utf8.constData(), &successCallback, result);
    });
}

bool PulseAudioClient::setVolume(PulseDevice::Direction direction, const QString &name, quint8 channels, float volume)
{
    if (channels == 0 || channels > PA_CHANNELS_MAX)
        return false;
    pa_cvolume levels;
    pa_cvolume_set(&levels, channels, pa_volume_t(std::lround(double(volume) * PA_VOLUME_NORM)));
    const QByteArray utf8 = name.toUtf8();
    return runSuccessOperation([&](pa_context *context, void *result) {
        return direction == PulseDevice::Direction::Playback
            ? pa_context_set_sink_volume_by_name(context, utf8.constData(), &levels, &successCallback, result)
            : pa_context_set_source_volume_by_name(context, utf8.constData(), &levels, &successCallback, result);
    });
}

bool PulseAudioClient::setMute(PulseDevice::Direction direction, const QString &name, bool muted)
{
    const QByteArray utf8 = name.toUtf8();
    return runSuccessOperation([&](pa_context *context, void *result) {
        return direction == PulseDevice::Direction::Playback
            ? pa_context_set_sink_mute_by_name(context, utf8.constData(), muted, &successCallback, result)
            : pa_context_set_source_mute_by_name(context, utf8.constData(), muted, &successCallback, result);
    });
}

bool PulseAudioClient::moveOwnStreams(PulseDevice::Direction direction, const QString &mediaName, const QString &deviceName)
{
    if (!connected_)
        return false;
    const bool playback = direction == PulseDevice::Direction::Playback;
    StreamList list{QByteArray::number(QCoreApplication::applicationPid()), mediaName.toUtf8(), {}};
    const QByteArray device = deviceName.toUtf8();
    pa_threaded_mainloop_lock(loop_);
    bool done = context_
        && runLocked({playback ? pa_context_get_sink_input_info_list(context_, &collectOwnStream<pa_sink_input_info>, &list)
                               : pa_context_get_source_output_info_list(context_, &collectOwnStream<pa_source_output_info>,
                                                                        &list)})
        && !list.failed;
    std::vector<SuccessResult> results(list.indexes.size());
    if (done && !list.indexes.empty()) {
        std::vector<pa_operation *> moves;
        for (std::size_t i = 0; i < list.indexes.size(); ++i)
            moves.push_back(playback ? pa_context_move_sink_input_by_name(context_, list.indexes[i], device.constData(),
                                                                          &successCallback, &results[i])
                                     : pa_context_move_source_output_by_name(context_, list.indexes[i], device.constData(),
                                                                             &successCallback, &results[i]));
        done = runLocked(moves);
    }
    pa_threaded_mainloop_unlock(loop_);
    return done && std::all_of(results.begin(), results.end(), [](const SuccessResult &r) { return r.success; });
}
