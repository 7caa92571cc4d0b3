#include "ui/calls/LoopingSamples.h"

#include <algorithm>
#include <cstring>

LoopingSamples::LoopingSamples(QByteArray samples)
    : samples_(std::move(samples))
{
}

void LoopingSamples::fill(char *data, std::size_t size)
{
    if (samples_.isEmpty()) {
        std::memset(data, 0, size);
        return;
    }
    std::size_t copied = 0;
    while (copied < size) {
        const std::size_t chunk = std::min(size - copied, std::size_t(samples_.size() - position_));
        std::memcpy(data + copied, samples_.constData() + position_, chunk);
        copied += chunk;
        position_ = (position_ + qsizetype(chunk)) % samples_.size();
    }
}
