#include "engine/audio/AudioDeviceInformation.h"

#include "engine/audio/AudioTransportClassifier.h"

namespace {
constexpr quint64 kUnreadableSamplingRate = 16000;
}

AudioDeviceInformation AudioDeviceInformation::fromPulseDevice(const PulseDevice &device, quint64 position)
{
    AudioDeviceInformation record;
    record.devId = position;
    record.audioDevId = device.index;
    record.manufacturer = device.properties.value(QStringLiteral("device.vendor.name"));
    record.name = device.description;
    record.uid = device.name;
    record.samplingRate = device.sampleRate != 0 ? device.sampleRate : kUnreadableSamplingRate;
    if (device.direction == PulseDevice::Direction::Capture)
        record.inputCount = device.channels;
    else
        record.outputCount = device.channels;
    record.transportType = AudioTransportClassifier::classify(device);
    return record;
}
