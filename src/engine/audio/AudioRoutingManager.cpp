#include "engine/audio/AudioRoutingManager.h"

#include "base/Log.h"
#include "base/MainThread.h"
#include "base/NotificationCenter.h"
#include "engine/audio/AudioDeviceOrder.h"
#include "engine/sip/SipSoundDevices.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

using Direction = PulseDevice::Direction;

void postOnMainQueue(const QString &name, const QVariant &object = {})
{
    MainThread::dispatch([name, object] { NotificationCenter::defaultCenter().post(name, object); });
}

Direction directionOf(AudioDeviceType type)
{
    return type == AudioDeviceType::Output ? Direction::Playback : Direction::Capture;
}

SoundDeviceIdentity identityOf(const std::optional<AudioDeviceInformation> &device)
{
    return device ? SoundDeviceIdentity{device->uid, device->name} : SoundDeviceIdentity{};
}

float clampedVolume(float volume)
{
    return std::clamp(volume, 0.0f, 1.0f);
}

} // namespace

AudioRoutingManager::AudioRoutingManager(QObject *parent)
    : QObject(parent)
{
    connect(&pulse_, &PulseAudioClient::serverChanged, this, &AudioRoutingManager::onServerChanged);
    connect(&pulse_, &PulseAudioClient::connectionChanged, this, &AudioRoutingManager::onConnectionChanged);
}

void AudioRoutingManager::startAudioManagingEngine()
{
    if (!pulse_.isConnected())
        pulse_.connectToServer();
    prepareAudioDeviceRepository();
    startListeningAudioDevicesPluggedOrUnpluggedNotification();
    startListeningOutputVolumeChanges();
    startListeningInputVolumeChanges();
    startListeningToSystemDeviceChanges();
}

void AudioRoutingManager::stopAudioManagingEngine()
{
    // Everything stops here, the default-device listener too: it would re-arm the volume listeners.
    stopListeningAudioDevicesPluggedOrUnpluggedNotification();
    stopListeningOutputVolumeChanges();
    stopListeningInputVolumeChanges();
    stopListeningToSystemDeviceChanges();
}

void AudioRoutingManager::prepareAudioDeviceRepository()
{
    if (sipSoundDevices_)
        sipSoundDevices_->reloadSoundDevices();
    const auto state = pulse_.readServerState();
    if (!state) {
        APP_LOG_ERROR(QStringLiteral("Failed : No audio devices found form system"));
        // The SIP library re-read its devices above and needs a pair again.
        reapplyPair(lastCaptureUid_, lastPlaybackUid_);
        return;
    }
    rebuildRepository(*state);
    lastCaptureUid_ = state->defaultSourceName;
    lastPlaybackUid_ = state->defaultSinkName;
    reapplyPair(lastCaptureUid_, lastPlaybackUid_);
}

void AudioRoutingManager::rebuildRepository(const PulseServerState &state)
{
    const std::size_t count = state.sinks.size() + state.sources.size();
    if (count == 0)
        APP_LOG_ERROR(QStringLiteral("Failed : No audio devices found"));
    else
        APP_LOG_INFO(QStringLiteral("Found %1 audio devices").arg(count));

    std::vector<QString> order;
    order.reserve(count);
    for (const auto &sink : state.sinks)
        order.push_back(sink.name);
    for (const auto &source : state.sources)
        order.push_back(source.name);
    AudioDeviceOrder::mapAudioDevIds(order, state.defaultSourceName, state.defaultSinkName);

    QList<AudioDeviceInformation> capture;
    QList<AudioDeviceInformation> playback;
    for (std::size_t position = 0; position < order.size(); ++position) {
        const PulseDevice *device = state.find(Direction::Playback, order[position]);
        if (!device)
            device = state.find(Direction::Capture, order[position]);
        const auto record = AudioDeviceInformation::fromPulseDevice(*device, position);
        if (record.hasInputs())
            capture.append(record);
        if (record.hasOutputs())
            playback.append(record);
        APP_LOG_INFO(QStringLiteral("dev_id %1: %2").arg(position).arg(record.name));
    }
    captureDevices_ = capture;
    playbackDevices_ = playback;
}

void AudioRoutingManager::reapplyPair(const QString &captureUid, const QString &playbackUid)
{
    setCaptureDevice(getDeviceFromAudioDeviceUID(captureUid), getDeviceFromAudioDeviceUID(playbackUid));
}

std::optional<AudioDeviceInformation> AudioRoutingManager::getActiveCaptureDev()
{
    return getDeviceFromAudioDeviceUID(getSystemAudioDeviceUIDForType(AudioDeviceType::Input));
}

std::optional<AudioDeviceInformation> AudioRoutingManager::getActivePlaybackDev()
{
    return getDeviceFromAudioDeviceUID(getSystemAudioDeviceUIDForType(AudioDeviceType::Output));
}

void AudioRoutingManager::setActivePlaybackDev(const AudioDeviceInformation &device)
{
    if (setSystemAudioDeviceUIDForType(device.uid, AudioDeviceType::Output))
        setCaptureDevice(getActiveCaptureDev(), device);
    else
        APP_LOG_ERROR(QStringLiteral("Failed : As changing system playback audio device failed"));
}

void AudioRoutingManager::setActiveCaptureDev(const AudioDeviceInformation &device)
{
    if (setSystemAudioDeviceUIDForType(device.uid, AudioDeviceType::Input))
        setCaptureDevice(device, getActivePlaybackDev());
    else
        APP_LOG_ERROR(QStringLiteral("Failed : As changing system capture audio device failed"));
}

bool AudioRoutingManager::setCaptureDevice(const std::optional<AudioDeviceInformation> &capture,
                                           const std::optional<AudioDeviceInformation> &playback)
{
    const AudioDeviceInformation none;
    const auto &in = capture ? *capture : none;
    const auto &out = playback ? *playback : none;
    APP_LOG_INFO(QStringLiteral("CaptureDevice : %1 (%2 - %3) | PlaybackDevice : %4 (%5 - %6)")
                     .arg(in.name)
                     .arg(in.audioDevId)
                     .arg(in.devId)
                     .arg(out.name)
                     .arg(out.audioDevId)
                     .arg(out.devId));
    if (!sipSoundDevices_) {
        APP_LOG_INFO(QStringLiteral("No SIP layer registered for sound devices; nothing handed over"));
        return false;
    }
    // A direction without a device stays as the SIP layer has it.
    return sipSoundDevices_->useSoundDevices(identityOf(capture), identityOf(playback));
}

std::optional<AudioDeviceInformation> AudioRoutingManager::getDeviceFromAudioDeviceUID(const QString &uid) const
{
    if (uid.isEmpty())
        return std::nullopt;
    for (const auto *list : {&captureDevices_, &playbackDevices_})
        for (const auto &device : *list)
            if (device.uid == uid)
                return device;
    return std::nullopt;
}

QString AudioRoutingManager::getSystemAudioDeviceUIDForType(AudioDeviceType type)
{
    const auto state = pulse_.readServerState();
    if (!state) {
        APP_LOG_ERROR(QStringLiteral("Failed : AudioObjectGetPropertyData error"));
        return {};
    }
    return type == AudioDeviceType::Output ? state->defaultSinkName : state->defaultSourceName;
}

bool AudioRoutingManager::setSystemAudioDeviceUIDForType(const QString &uid, AudioDeviceType type)
{
    if (!pulse_.setDefaultDevice(directionOf(type), uid)) {
        APP_LOG_ERROR(QStringLiteral("Failed : AudioObjectSetPropertyData error"));
        return false;
    }
    return true;
}

std::optional<PulseDevice> AudioRoutingManager::readDefaultDevice(Direction direction)
{
    const auto state = pulse_.readServerState();
    const PulseDevice *device = nullptr;
    if (state)
        device = state->find(direction,
                             direction == Direction::Playback ? state->defaultSinkName : state->defaultSourceName);
    if (!device)
        return std::nullopt;
    return *device;
}

float AudioRoutingManager::getOutputDeviceVolume()
{
    return deviceVolume(Direction::Playback);
}

float AudioRoutingManager::getInputDeviceVolume()
{
    return deviceVolume(Direction::Capture);
}

float AudioRoutingManager::deviceVolume(Direction direction)
{
    const auto device = readDefaultDevice(direction);
    if (!device) {
        APP_LOG_ERROR(QStringLiteral("Failed : Device unknown"));
        return 0.0f;
    }
    return clampedVolume(device->volume);
}

void AudioRoutingManager::setOutputDeviceVolume(float volume)
{
    setDeviceVolume(Direction::Playback, volume);
}

void AudioRoutingManager::setInputDeviceVolume(float volume)
{
    setDeviceVolume(Direction::Capture, volume);
}

void AudioRoutingManager::setDeviceVolume(Direction direction, float volume)
{
    const auto device = readDefaultDevice(direction);
    if (!device) {
        APP_LOG_ERROR(QStringLiteral("Failed : Device unknown"));
        return;
    }
    const float clamped = clampedVolume(volume);
    if (clamped != volume)
        APP_LOG_INFO(QString::asprintf("Tentative volume (%5.2f) was out of range; reset to %5.2f", double(volume),
                                       double(clamped)));
    if (!pulse_.setVolume(direction, device->name, device->channels, clamped))
        APP_LOG_ERROR(QString::asprintf("Failed : The device 0x%0x was unable to set volume", device->index));
    // Setting the output volume always un-mutes it, also when the volume could not be written.
    if (direction == Direction::Playback && !pulse_.setMute(direction, device->name, false))
        APP_LOG_ERROR(QString::asprintf("Failed : Unable to set volume for device 0x%0x", device->index));
}

bool AudioRoutingManager::muteAudioDevice(bool mute)
{
    const auto device = readDefaultDevice(Direction::Playback);
    if (!device) {
        APP_LOG_ERROR(QStringLiteral("Failed : Device unknown"));
        return false;
    }
    if (!pulse_.setMute(Direction::Playback, device->name, mute)) {
        APP_LOG_ERROR(QString::asprintf("Failed : Cannot change mute status of device 0x%0x", device->index));
        return false;
    }
    return mute;
}

bool AudioRoutingManager::hasMuteOnSystem()
{
    const auto device = readDefaultDevice(Direction::Playback);
    if (!device) {
        APP_LOG_ERROR(QStringLiteral("Failed : Device unknown"));
        return false;
    }
    return device->muted;
}

void AudioRoutingManager::startListeningAudioDevicesPluggedOrUnpluggedNotification()
{
    listeningPlugging_ = true;
}

void AudioRoutingManager::stopListeningAudioDevicesPluggedOrUnpluggedNotification()
{
    listeningPlugging_ = false;
}

std::optional<AudioRoutingManager::WatchedDevice> AudioRoutingManager::watch(Direction direction)
{
    const auto device = readDefaultDevice(direction);
    if (!device) {
        APP_LOG_ERROR(QStringLiteral("Failed : Unknown device"));
        return std::nullopt;
    }
    return WatchedDevice{device->name, clampedVolume(device->volume), device->muted};
}

void AudioRoutingManager::startListeningOutputVolumeChanges()
{
    // Only the current default is followed: the former default's changes are no longer ours to report.
    listeningOutputVolume_ = true;
    watchedOutput_ = watch(Direction::Playback);
}

void AudioRoutingManager::stopListeningOutputVolumeChanges()
{
    listeningOutputVolume_ = false;
    watchedOutput_.reset();
}

void AudioRoutingManager::startListeningInputVolumeChanges()
{
    listeningInputVolume_ = true;
    watchedInput_ = watch(Direction::Capture);
}

void AudioRoutingManager::stopListeningInputVolumeChanges()
{
    listeningInputVolume_ = false;
    watchedInput_.reset();
}

void AudioRoutingManager::startListeningToSystemDeviceChanges()
{
    listeningDefaults_ = true;
    const auto state = pulse_.readServerState();
    knownDefaultSink_ = state ? state->defaultSinkName : QString();
    knownDefaultSource_ = state ? state->defaultSourceName : QString();
}

void AudioRoutingManager::stopListeningToSystemDeviceChanges()
{
    listeningDefaults_ = false;
}

void AudioRoutingManager::reapplyToSipLibrary()
{
    // One server read holds both defaults.
    const auto state = pulse_.readServerState();
    if (!state)
        APP_LOG_ERROR(QStringLiteral("Failed : AudioObjectGetPropertyData error"));
    reapplyPair(state ? state->defaultSourceName : QString(), state ? state->defaultSinkName : QString());
}

void AudioRoutingManager::onConnectionChanged(bool connected)
{
    if (!connected)
        return;
    // The server came (back): the volume listeners follow its defaults, and its devices and
    // defaults may all be new.
    if (listeningOutputVolume_)
        watchedOutput_ = watch(Direction::Playback);
    if (listeningInputVolume_)
        watchedInput_ = watch(Direction::Capture);
    onServerChanged(PulseAudioClient::DevicesAddedOrRemoved | PulseAudioClient::DevicesChanged
                    | PulseAudioClient::DefaultsChanged);
}

void AudioRoutingManager::onServerChanged(int changes)
{
    if ((changes & PulseAudioClient::DevicesAddedOrRemoved) && listeningPlugging_) {
        APP_LOG_INFO(QStringLiteral("Audio Routing Listener Notified"));
        audioRouteChanged();
    }
    if (!listeningDefaults_ && !watchedOutput_ && !watchedInput_)
        return;
    const auto state = pulse_.readServerState();
    if (!state)
        return;
    if (listeningDefaults_ && state->defaultSinkName != knownDefaultSink_) {
        knownDefaultSink_ = state->defaultSinkName;
        APP_LOG_INFO(QStringLiteral("System Output Device Change Listener Notified"));
        systemPlaybackAudioDeviceChanged();
    }
    if (listeningDefaults_ && state->defaultSourceName != knownDefaultSource_) {
        knownDefaultSource_ = state->defaultSourceName;
        APP_LOG_INFO(QStringLiteral("System Input Device Change Listener Notified"));
        systemCaptureAudioDeviceChanged();
    }
    reportVolumeChanges(*state);
}

void AudioRoutingManager::reportVolumeChanges(const PulseServerState &state)
{
    const PulseDevice *output = watchedOutput_ ? state.find(Direction::Playback, watchedOutput_->name) : nullptr;
    if (output && takeNewVolume(*watchedOutput_, *output))
        speakerVolumeChanged(watchedOutput_->volume);
    if (output && output->muted != watchedOutput_->muted) {
        watchedOutput_->muted = output->muted;
        muteStateChanged(output->muted);
    }
    const PulseDevice *input = watchedInput_ ? state.find(Direction::Capture, watchedInput_->name) : nullptr;
    if (input && takeNewVolume(*watchedInput_, *input))
        micVolumeChanged(watchedInput_->volume);
}

bool AudioRoutingManager::takeNewVolume(WatchedDevice &watched, const PulseDevice &device)
{
    const float volume = clampedVolume(device.volume);
    if (volume == watched.volume)
        return false;
    watched.volume = volume;
    return true;
}

void AudioRoutingManager::audioRouteChanged()
{
    prepareAudioDeviceRepository();
    postOnMainQueue(kDevicesPluggedOrUnpluggedNotification);
}

void AudioRoutingManager::speakerVolumeChanged(float volume)
{
    APP_LOG_INFO(QString::asprintf("Volume : %f", double(volume)));
    postOnMainQueue(kSpeakerVolumeChangedNotification, double(volume));
}

void AudioRoutingManager::micVolumeChanged(float volume)
{
    APP_LOG_INFO(QString::asprintf("Volume : %f", double(volume)));
    postOnMainQueue(kMicVolumeChangedNotification, double(volume));
}

void AudioRoutingManager::muteStateChanged(bool muted)
{
    APP_LOG_INFO(QString::asprintf("Mute : %hhd", static_cast<signed char>(muted)));
    postOnMainQueue(kSpeakerMutedFromSystemNotification, muted);
}

void AudioRoutingManager::systemPlaybackAudioDeviceChanged()
{
    startListeningOutputVolumeChanges();
    reapplyToSipLibrary();
    postOnMainQueue(kSystemPlaybackDeviceChangedNotification);
}

void AudioRoutingManager::systemCaptureAudioDeviceChanged()
{
    startListeningInputVolumeChanges();
    reapplyToSipLibrary();
    postOnMainQueue(kSystemCaptureDeviceChangedNotification);
}
