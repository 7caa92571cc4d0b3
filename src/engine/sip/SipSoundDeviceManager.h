#pragma once

#include "engine/sip/SipCallAudio.h"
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
// That driver waits on the sound server without a bound as a call's audio starts: a call whose
// audio starts while the server does not answer starts it without any sound device. Its
// connection to the server is made once per process and never again: once the server went
// away, calls have no sound device at all (the driver would crash on its dead connection).
class SipSoundDeviceManager : public SipSoundDevices, public SipCoreObserver, public SipCallAudio {
public:
    // "Id", "Name", "Driver", "Input" and "Output" (channels), "SamplingRate".
    using AudioRouteDictionary = QVariantMap;
    using AudioRoutes = QMap<uint, AudioRouteDictionary>;

    explicit SipSoundDeviceManager(PulseAudioClient &pulse);

    void sipCoreStarted(const std::shared_ptr<linphone::Core> &core) override;
    void sipCoreStopping() override;

    void reloadSoundDevices() override;
    bool useSoundDevices(const SoundDeviceIdentity &capture, const SoundDeviceIdentity &playback) override;

    void callSettingUp() override;
    void prepareCallAudio() override;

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

    // Why calls start their audio without sound devices.
    enum class Silence { None, ServerSilent, LibraryCutOff };
    Silence currentSilence();
    // In or out of the library's files mode; out of it, the chosen devices are its defaults again.
    void useFiles(bool files);

    PulseAudioClient &pulse_;
    std::shared_ptr<linphone::Core> core_;
    // The devices last handed over: the library's switch out of files mode forgets them.
    std::shared_ptr<linphone::AudioDevice> chosenCapture_;
    std::shared_ptr<linphone::AudioDevice> chosenPlayback_;
    bool shutDown_ = false;
    Silence silence_ = Silence::None; // at the last call's audio start
    // How often the server had gone away when the library's first core reached it.
    std::optional<int> lossesAtLibraryStart_;
};
