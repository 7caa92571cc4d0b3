#pragma once

#include "engine/sip/SoundDeviceIdentity.h"
#include "platform/PulseDevice.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

// Pairs PulseAudio devices with the SIP library's. The library lists every PulseAudio sink and
// (non-monitor) source as a one-direction device named by its description, twins in the
// server's order: the n-th PulseAudio device of a description is the n-th library device of
// that name.
class SoundDeviceMatcher {
public:
    struct LibraryDevice {
        QString driver;
        QString name;
        bool canRecord = false;
        bool canPlay = false;
    };

    static const QString kPulseDriver;

    // Without a PulseAudio read, twins cannot be told apart and the first of a name is taken.
    SoundDeviceMatcher(std::vector<LibraryDevice> libraryDevices, std::optional<PulseServerState> pulse);

    std::optional<std::size_t> libraryIndexOf(const SoundDeviceIdentity &identity,
                                              PulseDevice::Direction direction) const;
    // The PulseAudio device behind a library device; null for other drivers or a device PulseAudio no longer has.
    const PulseDevice *pulseDeviceAt(std::size_t libraryIndex) const;

private:
    bool isPulseDevice(const LibraryDevice &device, const QString &name, PulseDevice::Direction direction) const;
    std::vector<const PulseDevice *> pulseTwins(const QString &description, PulseDevice::Direction direction) const;

    std::vector<LibraryDevice> libraryDevices_;
    std::optional<PulseServerState> pulse_;
};
