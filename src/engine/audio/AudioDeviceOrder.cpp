#include "engine/audio/AudioDeviceOrder.h"

#include <algorithm>

void AudioDeviceOrder::mapAudioDevIds(std::vector<QString> &deviceIds, const QString &defaultInput,
                                      const QString &defaultOutput)
{
    if (deviceIds.empty())
        return;
    std::size_t nextPlace = 0;
    if (!defaultInput.isEmpty() && deviceIds.size() >= 2 && deviceIds.front() != defaultInput) {
        const auto found = std::find(deviceIds.begin() + 1, deviceIds.end(), defaultInput);
        if (found != deviceIds.end()) {
            std::iter_swap(deviceIds.begin(), found);
            nextPlace = 1;
        }
    }
    if (defaultOutput.isEmpty() || nextPlace >= deviceIds.size() || deviceIds[nextPlace] == defaultOutput)
        return;
    const auto found = std::find(deviceIds.begin() + std::ptrdiff_t(nextPlace) + 1, deviceIds.end(), defaultOutput);
    if (found != deviceIds.end())
        std::iter_swap(deviceIds.begin() + std::ptrdiff_t(nextPlace), found);
}
