#include "platform/PulseDevice.h"

const PulseDevice *PulseServerState::find(PulseDevice::Direction direction, const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    const auto &devices = direction == PulseDevice::Direction::Playback ? sinks : sources;
    for (const auto &device : devices)
        if (device.name == name)
            return &device;
    return nullptr;
}
