#pragma once

#include "engine/audio/AudioDeviceTransportType.h"
#include "platform/PulseDevice.h"

// Derives the transport type from what PulseAudio says about a device. PulseAudio has no
// such field: the bus, form factor, driver and port tell as far as they can; the rest is Unknown.
class AudioTransportClassifier {
public:
    static AudioDeviceTransportType classify(const PulseDevice &device);
};
