#pragma once

#include <QString>

// How the SIP layer finds a PulseAudio device among its own: liblinphone names devices by
// their description, the PulseAudio name tells twins apart. An empty identity means "leave as it is".
struct SoundDeviceIdentity {
    QString pulseName;
    QString description;

    bool isEmpty() const { return pulseName.isEmpty(); }
    bool operator==(const SoundDeviceIdentity &other) const = default;
};
