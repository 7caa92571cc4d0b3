#pragma once

#include "engine/audio/AudioDeviceTransportType.h"
#include "platform/PulseDevice.h"

#include <QString>

// One sound device as the preferences and the SIP layer see it. A PulseAudio device is
// either a sink or a source, so a record has inputs or outputs, never both.
struct AudioDeviceInformation {
    quint64 devId = 0; // position in the ordered device list
    quint64 audioDevId = 0; // the PulseAudio index of the sink or source
    QString manufacturer;
    QString name; // the PulseAudio description
    QString uid; // the PulseAudio name
    AudioDeviceTransportType transportType = AudioDeviceTransportType::Unknown;
    quint64 inputCount = 0;
    quint64 outputCount = 0;
    quint64 samplingRate = 16000;
    QString driverName;

    static AudioDeviceInformation fromPulseDevice(const PulseDevice &device, quint64 position);

    bool hasInputs() const { return inputCount != 0; }
    bool hasOutputs() const { return outputCount != 0; }
    bool hasBothInputsAndOutputs() const { return hasInputs() && hasOutputs(); }
    bool isBuiltInDevice() const { return transportType == AudioDeviceTransportType::BuiltIn; }

    bool operator==(const AudioDeviceInformation &other) const = default;
};
