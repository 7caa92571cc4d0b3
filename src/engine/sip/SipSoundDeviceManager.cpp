#include "engine/sip/SipSoundDeviceManager.h"

#include "base/Log.h"
#include "platform/PulseAudioClient.h"

#include <linphone++/linphone.hh>

namespace {

using Direction = PulseDevice::Direction;

// What the library's PulseAudio driver calls the streams of a call.
const QString kCallStreamName = QStringLiteral("phone");
// For devices PulseAudio does not describe (other drivers).
constexpr uint kUnknownSamplingRate = 16000;

QString directionWord(Direction direction)
{
    return direction == Direction::Playback ? QStringLiteral("playback") : QStringLiteral("capture");
}

} // namespace

SipSoundDeviceManager::SipSoundDeviceManager(PulseAudioClient &pulse)
    : pulse_(pulse)
{
}

void SipSoundDeviceManager::sipCoreStarted(const std::shared_ptr<linphone::Core> &core)
{
    core_ = core;
    shutDown_ = false;
    silence_ = Silence::None;
    // The library connects its driver as its first core starts, and keeps that connection.
    if (!lossesAtLibraryStart_)
        lossesAtLibraryStart_ = pulse_.lostConnections();
}

void SipSoundDeviceManager::sipCoreStopping()
{
    core_.reset();
    chosenCapture_.reset();
    chosenPlayback_.reset();
}

void SipSoundDeviceManager::reloadSoundDevices()
{
    if (!core_) {
        APP_LOG_INFO(QStringLiteral("No SIP core: it reads its sound devices when it starts"));
        return;
    }
    core_->reloadSoundDevices();
    APP_LOG_INFO(QStringLiteral("SIP library found %1 sound devices").arg(core_->getExtendedAudioDevices().size()));
}

SipSoundDeviceManager::Devices SipSoundDeviceManager::libraryDevices() const
{
    const auto devices = core_->getExtendedAudioDevices();
    return {devices.begin(), devices.end()};
}

SoundDeviceMatcher SipSoundDeviceManager::matcherFor(const Devices &devices)
{
    std::vector<SoundDeviceMatcher::LibraryDevice> described;
    for (const auto &device : devices)
        described.push_back({QString::fromStdString(device->getDriverName()),
                             QString::fromStdString(device->getDeviceName()), canWork(*device, Direction::Capture),
                             canWork(*device, Direction::Playback)});
    return SoundDeviceMatcher(std::move(described), pulse_.readServerState());
}

bool SipSoundDeviceManager::canWork(const linphone::AudioDevice &device, Direction direction)
{
    return device.hasCapability(direction == Direction::Playback
                                    ? linphone::AudioDevice::Capabilities::CapabilityPlay
                                    : linphone::AudioDevice::Capabilities::CapabilityRecord);
}

bool SipSoundDeviceManager::useSoundDevices(const SoundDeviceIdentity &capture, const SoundDeviceIdentity &playback)
{
    if (!core_) {
        APP_LOG_WARN(QStringLiteral("No SIP core: sound devices not handed over"));
        return false;
    }
    const Devices devices = libraryDevices();
    const SoundDeviceMatcher matcher = matcherFor(devices);
    bool usedAll = true;
    for (const auto &[identity, direction] :
         {std::pair{&capture, Direction::Capture}, {&playback, Direction::Playback}}) {
        if (identity->isEmpty())
            continue;
        const auto index = matcher.libraryIndexOf(*identity, direction);
        if (!index) {
            APP_LOG_WARN(
                QStringLiteral("Sound device %1 (%2) is not among the SIP library's; its %3 device stays as it is")
                    .arg(identity->description, identity->pulseName, directionWord(direction)));
            usedAll = false;
            continue;
        }
        use(direction, devices[*index], matcher.pulseDeviceAt(*index));
    }
    return usedAll;
}

void SipSoundDeviceManager::use(Direction direction, const std::shared_ptr<linphone::AudioDevice> &device,
                                const PulseDevice *pulseDevice)
{
    if (direction == Direction::Playback) {
        chosenPlayback_ = device;
        core_->setDefaultOutputAudioDevice(device);
        core_->setOutputAudioDevice(device);
    } else {
        chosenCapture_ = device;
        core_->setDefaultInputAudioDevice(device);
        core_->setInputAudioDevice(device);
    }
    APP_LOG_INFO(
        QStringLiteral("SIP %1 device: %2").arg(directionWord(direction), QString::fromStdString(device->getId())));
    if (!pulseDevice || core_->getCallsNb() == 0)
        return;
    if (!pulse_.moveOwnStreams(direction, kCallStreamName, pulseDevice->name))
        APP_LOG_ERROR(QStringLiteral("Failed : could not move the call's %1 audio to %2")
                          .arg(directionWord(direction), pulseDevice->name));
}

void SipSoundDeviceManager::callSettingUp()
{
    pulse_.probeServer();
}

void SipSoundDeviceManager::prepareCallAudio()
{
    if (!core_)
        return;
    const Silence silence = currentSilence();
    if (silence != silence_) {
        silence_ = silence;
        if (silence == Silence::ServerSilent)
            APP_LOG_WARN(
                QStringLiteral("The sound server does not answer: the call's audio starts without sound devices"));
        else if (silence == Silence::LibraryCutOff)
            APP_LOG_ERROR(QStringLiteral("Failed : the sound server went away and the SIP library cannot reach it "
                                         "again: calls have no sound until the program restarts"));
        else
            APP_LOG_INFO(QStringLiteral("The sound server answers again: calls use the sound devices"));
    }
    useFiles(shutDown_ || silence_ != Silence::None);
}

void SipSoundDeviceManager::useFiles(bool files)
{
    // The library's switch resets its default devices either way: only on a change.
    if (core_->getUseFiles() == files)
        return;
    // Working from files, with none given, the library opens no sound device for a call.
    core_->setUseFiles(files);
    if (files)
        return;
    if (chosenCapture_)
        core_->setDefaultInputAudioDevice(chosenCapture_);
    if (chosenPlayback_)
        core_->setDefaultOutputAudioDevice(chosenPlayback_);
}

SipSoundDeviceManager::Silence SipSoundDeviceManager::currentSilence()
{
    if (lossesAtLibraryStart_ && pulse_.lostConnections() > *lossesAtLibraryStart_)
        return Silence::LibraryCutOff;
    // On a machine without a sound server the library works with the devices it has.
    if (!pulse_.everConnected())
        return Silence::None;
    return pulse_.serverAnswers() ? Silence::None : Silence::ServerSilent;
}

std::optional<SipSoundDeviceManager::AudioRoutes> SipSoundDeviceManager::getAudioRoutesWithRefresh(bool refresh)
{
    if (!core_)
        return std::nullopt;
    if (refresh)
        core_->reloadSoundDevices();
    const Devices devices = libraryDevices();
    const SoundDeviceMatcher matcher = matcherFor(devices);
    AudioRoutes routes;
    for (uint i = 0; i < devices.size(); ++i) {
        const auto &device = *devices[i];
        const PulseDevice *pulseDevice = matcher.pulseDeviceAt(i);
        const uint channels = pulseDevice ? pulseDevice->channels : 1;
        routes.insert(
            i,
            AudioRouteDictionary{
                {QStringLiteral("Id"), i},
                {QStringLiteral("Name"), QString::fromStdString(device.getDeviceName())},
                {QStringLiteral("Driver"), QString::fromStdString(device.getDriverName())},
                {QStringLiteral("Input"), canWork(device, Direction::Capture) ? channels : 0u},
                {QStringLiteral("Output"), canWork(device, Direction::Playback) ? channels : 0u},
                {QStringLiteral("SamplingRate"), pulseDevice ? pulseDevice->sampleRate : kUnknownSamplingRate},
            });
    }
    return routes;
}

bool SipSoundDeviceManager::setSoundInputDevice(int capture, int playback)
{
    if (!core_)
        return false;
    const Devices devices = libraryDevices();
    const auto fits = [&](int index, Direction direction) {
        return index >= 0 && std::size_t(index) < devices.size() && canWork(*devices[std::size_t(index)], direction);
    };
    if (!fits(capture, Direction::Capture) || !fits(playback, Direction::Playback)) {
        linphone::LoggingService::get()->trace(
            QStringLiteral("Unable to set audio devices : no capture device %1 or playback device %2 among %3 devices")
                .arg(capture)
                .arg(playback)
                .arg(devices.size())
                .toStdString());
        return false;
    }
    const SoundDeviceMatcher matcher = matcherFor(devices);
    use(Direction::Capture, devices[std::size_t(capture)], matcher.pulseDeviceAt(std::size_t(capture)));
    use(Direction::Playback, devices[std::size_t(playback)], matcher.pulseDeviceAt(std::size_t(playback)));
    return true;
}

bool SipSoundDeviceManager::hasCoreToSwitch() const
{
    if (!core_)
        linphone::LoggingService::get()->error("Endpoint | Account seems deleted, Returning....");
    return core_ != nullptr;
}

void SipSoundDeviceManager::shutdownSoundDevices()
{
    if (!hasCoreToSwitch())
        return;
    linphone::LoggingService::get()->message("Shutting down sound devices....");
    shutDown_ = true;
    useFiles(true);
}

void SipSoundDeviceManager::restartSoundDevices()
{
    if (!hasCoreToSwitch())
        return;
    auto log = linphone::LoggingService::get();
    log->message("Re-Starting sound devices....");
    // Calls take the chosen devices again.
    shutDown_ = false;
    useFiles(false);
    if (!core_->getDefaultInputAudioDevice())
        log->error("Unable to get capture audio devices : none chosen");
    if (!core_->getDefaultOutputAudioDevice())
        log->error("Unable to get playback audio devices : none chosen");
}
