#include "ui/calls/LoopingAudioBuffer.h"

#include <cstring>

LoopingAudioBuffer::LoopingAudioBuffer(QByteArray samples, int frameBytes, QObject *parent)
    : QIODevice(parent)
    , samples_(std::move(samples))
    , frameBytes_(frameBytes)
{
}

qint64 LoopingAudioBuffer::bytesAvailable() const
{
    return samples_.size() + QIODevice::bytesAvailable();
}

qint64 LoopingAudioBuffer::readData(char *data, qint64 maxSize)
{
    if (samples_.isEmpty())
        return 0;
    const qint64 wanted = maxSize - maxSize % frameBytes_;
    qint64 copied = 0;
    while (copied < wanted) {
        const qint64 chunk = qMin<qint64>(wanted - copied, samples_.size() - position_);
        std::memcpy(data + copied, samples_.constData() + position_, size_t(chunk));
        copied += chunk;
        position_ = (position_ + chunk) % samples_.size();
    }
    return copied;
}

qint64 LoopingAudioBuffer::writeData(const char *, qint64)
{
    return -1;
}
