#pragma once

#include "engine/sip/SoundDeviceIdentity.h"

// The SIP layer's side of sound devices, registered with the audio routing manager at start-up.
class SipSoundDevices {
public:
    virtual ~SipSoundDevices() = default;

    // Re-reads the library's device list after PulseAudio's changed.
    virtual void reloadSoundDevices() = 0;

    // Uses these devices for new calls and the running one; an empty identity leaves that direction unchanged.
    virtual bool useSoundDevices(const SoundDeviceIdentity &capture, const SoundDeviceIdentity &playback) = 0;
};
