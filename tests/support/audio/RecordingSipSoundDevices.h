#pragma once

#include "engine/sip/SipSoundDevices.h"

#include <vector>

// Stands in for the SIP layer: records every device pair it is asked to use.
class RecordingSipSoundDevices : public SipSoundDevices {
public:
    struct Pair {
        SoundDeviceIdentity capture;
        SoundDeviceIdentity playback;
    };

    void reloadSoundDevices() override { ++reloads; }
    bool useSoundDevices(const SoundDeviceIdentity &capture, const SoundDeviceIdentity &playback) override
    {
        pairs.push_back({capture, playback});
        return true;
    }

    int reloads = 0;
    std::vector<Pair> pairs;
};
