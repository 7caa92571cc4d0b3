#pragma once

#include "engine/audio/AudioDeviceInformation.h"
#include "engine/audio/ChosenSoundDevices.h"
#include "platform/PulseAudioClient.h"

#include <QList>
#include <QObject>

#include <optional>

class SipSoundDevices;

enum class AudioDeviceType { Output = 0, Input = 1 };

// The machine's sound devices over PulseAudio: the ordered device repository, the system
// default devices, their volume and mute, and the listeners that keep all of it current
// and tell the interface through the six audio-device notifications (posted on the GUI thread).
// Volume and mute are always those of the current default device.
class AudioRoutingManager : public QObject, public ChosenSoundDevices {
    Q_OBJECT
public:
    // Posted on the GUI thread; the volume ones carry the volume (0 to 1), the mute one the state.
    static inline const QString kDevicesPluggedOrUnpluggedNotification
        = QStringLiteral("AudioDevicesPluggedOrUnpluggedNotification");
    static inline const QString kSpeakerVolumeChangedNotification = QStringLiteral("SpeakerVolumeChangedNotification");
    static inline const QString kMicVolumeChangedNotification = QStringLiteral("MicVolumeChangedNotification");
    static inline const QString kSpeakerMutedFromSystemNotification
        = QStringLiteral("SpeakerMutedFromSystemNotification");
    static inline const QString kSystemPlaybackDeviceChangedNotification
        = QStringLiteral("SystemPlaybackAudioDeviceChangedNotification");
    static inline const QString kSystemCaptureDeviceChangedNotification
        = QStringLiteral("SystemCaptureAudioDeviceChangedNotification");

    explicit AudioRoutingManager(QObject *parent = nullptr);

    // Start-up registers the SIP layer; without one the devices are chosen for PulseAudio only.
    void setSipSoundDevices(SipSoundDevices *sipSoundDevices) { sipSoundDevices_ = sipSoundDevices; }
    PulseAudioClient &pulseClient() { return pulse_; }

    void startAudioManagingEngine();
    void stopAudioManagingEngine();

    void prepareAudioDeviceRepository();
    const QList<AudioDeviceInformation> &getCaptureDevices() const { return captureDevices_; }
    const QList<AudioDeviceInformation> &getPlaybackDevices() const { return playbackDevices_; }
    std::optional<AudioDeviceInformation> getActiveCaptureDev();
    std::optional<AudioDeviceInformation> getActivePlaybackDev();
    void setActiveCaptureDev(const AudioDeviceInformation &device);
    void setActivePlaybackDev(const AudioDeviceInformation &device);
    bool setCaptureDevice(const std::optional<AudioDeviceInformation> &capture,
                          const std::optional<AudioDeviceInformation> &playback);
    std::optional<AudioDeviceInformation> getDeviceFromAudioDeviceUID(const QString &uid) const;
    QString getSystemAudioDeviceUIDForType(AudioDeviceType type);
    bool setSystemAudioDeviceUIDForType(const QString &uid, AudioDeviceType type);

    float getOutputDeviceVolume();
    float getInputDeviceVolume();
    void setOutputDeviceVolume(float volume);
    void setInputDeviceVolume(float volume);
    bool muteAudioDevice(bool mute);
    bool hasMuteOnSystem();

    void startListeningAudioDevicesPluggedOrUnpluggedNotification();
    void stopListeningAudioDevicesPluggedOrUnpluggedNotification();
    void startListeningOutputVolumeChanges();
    void stopListeningOutputVolumeChanges();
    void startListeningInputVolumeChanges();
    void stopListeningInputVolumeChanges();
    void startListeningToSystemDeviceChanges();
    void stopListeningToSystemDeviceChanges();

    void reapplyToSipLibrary() override;

private:
    // The default device a volume listener follows, with the values last reported.
    struct WatchedDevice {
        QString name;
        float volume = 0.0f;
        bool muted = false;
    };

    void audioRouteChanged();
    void speakerVolumeChanged(float volume);
    void micVolumeChanged(float volume);
    void muteStateChanged(bool muted);
    void systemPlaybackAudioDeviceChanged();
    void systemCaptureAudioDeviceChanged();

    void onServerChanged(int changes);
    void onConnectionChanged(bool connected);
    void reportVolumeChanges(const PulseServerState &state);
    // Keeps the device's volume when it differs from the one last reported; true then.
    static bool takeNewVolume(WatchedDevice &watched, const PulseDevice &device);
    void rebuildRepository(const PulseServerState &state);
    void reapplyPair(const QString &captureUid, const QString &playbackUid);
    std::optional<PulseDevice> readDefaultDevice(PulseDevice::Direction direction);
    std::optional<WatchedDevice> watch(PulseDevice::Direction direction);
    float deviceVolume(PulseDevice::Direction direction);
    void setDeviceVolume(PulseDevice::Direction direction, float volume);

    PulseAudioClient pulse_;
    SipSoundDevices *sipSoundDevices_ = nullptr;
    QList<AudioDeviceInformation> captureDevices_;
    QList<AudioDeviceInformation> playbackDevices_;
    QString lastCaptureUid_; // the defaults of the last good read, for re-applying after a failed one
    QString lastPlaybackUid_;
    bool listeningPlugging_ = false;
    bool listeningDefaults_ = false;
    bool listeningOutputVolume_ = false;
    bool listeningInputVolume_ = false;
    QString knownDefaultSink_;
    QString knownDefaultSource_;
    std::optional<WatchedDevice> watchedOutput_;
    std::optional<WatchedDevice> watchedInput_;
};
