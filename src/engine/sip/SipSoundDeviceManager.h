#pragma once

#include "engine/sip/SipCoreObserver.h"
#include "engine/sip/SipSoundDevices.h"
#include "engine/sip/SoundDeviceMatcher.h"

#include <QMap>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace linphone {
class AudioDevice;
}

class PulseAudioClient;

// The SIP library's sound devices: finds the PulseAudio devices handed over among the library's
// and makes them the core's devices for new calls and the running one. The library's
// PulseAudio driver leaves a running call's streams where they are, so they are moved here.
class SipSoundDeviceManager : public SipSoundDevices, public SipCoreObserver {
public:
    // "Id", "Name", "Driver", "Input" and "Output" (channels), "SamplingRate".
    using AudioRouteDictionary = QVariantMap;
    using AudioRoutes = QMap<uint, AudioRouteDictionary>;

    explicit SipSoundDeviceManager(PulseAudioClient &pulse);

    void sipCoreStarted(const std::shared_ptr<linphone::Core> &core) override;
    void sipCoreStopping() override;

    void reloadSoundDevices() override;
    bool useSoundDevices(const SoundDeviceIdentity &capture, const SoundDeviceIdentity &playback) override;

    // The library's devices by their index in its list; none without a core.
    std::optional<AudioRoutes> getAudioRoutesWithRefresh(bool refresh);
    // By those indexes; false without a core or when either index is no device of its direction.
    bool setSoundInputDevice(int capture, int playback);

    // Calls started after shutdownSoundDevices() use no sound device, until restartSoundDevices().
    void shutdownSoundDevices();
    void restartSoundDevices();

private:
    using Devices = std::vector<std::shared_ptr<linphone::AudioDevice>>;

    Devices libraryDevices() const;
    SoundDeviceMatcher matcherFor(const Devices &devices);
    // Logs the library's own line when there is none.
    bool hasCoreToSwitch() const;
    static bool canWork(const linphone::AudioDevice &device, PulseDevice::Direction direction);
    void use(PulseDevice::Direction direction, const std::shared_ptr<linphone::AudioDevice> &device,
             const PulseDevice *pulseDevice);

    PulseAudioClient &pulse_;
    std::shared_ptr<linphone::Core> core_;
};
