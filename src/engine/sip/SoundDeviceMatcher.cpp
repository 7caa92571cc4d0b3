#include "engine/sip/SoundDeviceMatcher.h"

#include <algorithm>

const QString SoundDeviceMatcher::kPulseDriver = QStringLiteral("PulseAudio");

SoundDeviceMatcher::SoundDeviceMatcher(std::vector<LibraryDevice> libraryDevices, std::optional<PulseServerState> pulse)
    : libraryDevices_(std::move(libraryDevices))
    , pulse_(std::move(pulse))
{
}

bool SoundDeviceMatcher::isPulseDevice(const LibraryDevice &device, const QString &name,
                                       PulseDevice::Direction direction) const
{
    const bool rightWay = direction == PulseDevice::Direction::Playback ? device.canPlay : device.canRecord;
    return rightWay && device.driver == kPulseDriver && device.name == name;
}

std::vector<const PulseDevice *> SoundDeviceMatcher::pulseTwins(const QString &description,
                                                                PulseDevice::Direction direction) const
{
    std::vector<const PulseDevice *> twins;
    if (!pulse_)
        return twins;
    const auto &devices = direction == PulseDevice::Direction::Playback ? pulse_->sinks : pulse_->sources;
    for (const PulseDevice &device : devices)
        if (device.description == description)
            twins.push_back(&device);
    std::sort(twins.begin(), twins.end(),
              [](const PulseDevice *a, const PulseDevice *b) { return a->index < b->index; });
    return twins;
}

std::optional<std::size_t> SoundDeviceMatcher::libraryIndexOf(const SoundDeviceIdentity &identity,
                                                              PulseDevice::Direction direction) const
{
    if (identity.isEmpty())
        return std::nullopt;
    std::size_t ordinal = 0;
    if (pulse_) {
        const auto twins = pulseTwins(identity.description, direction);
        const auto found = std::find_if(twins.begin(), twins.end(),
                                        [&](const PulseDevice *device) { return device->name == identity.pulseName; });
        if (found == twins.end())
            return std::nullopt;
        ordinal = std::size_t(found - twins.begin());
    }
    for (std::size_t i = 0; i < libraryDevices_.size(); ++i) {
        if (isPulseDevice(libraryDevices_[i], identity.description, direction) && ordinal-- == 0)
            return i;
    }
    return std::nullopt;
}

const PulseDevice *SoundDeviceMatcher::pulseDeviceAt(std::size_t libraryIndex) const
{
    if (libraryIndex >= libraryDevices_.size())
        return nullptr;
    const LibraryDevice &device = libraryDevices_[libraryIndex];
    const auto direction = device.canPlay ? PulseDevice::Direction::Playback : PulseDevice::Direction::Capture;
    if (!isPulseDevice(device, device.name, direction))
        return nullptr;
    std::size_t ordinal = 0;
    for (std::size_t i = 0; i < libraryIndex; ++i)
        if (isPulseDevice(libraryDevices_[i], device.name, direction))
            ++ordinal;
    const auto twins = pulseTwins(device.name, direction);
    return ordinal < twins.size() ? twins[ordinal] : nullptr;
}
