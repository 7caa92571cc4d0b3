#include "engine/audio/ToneQueueDevice.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {
constexpr qint64 kSilenceChunk = 1600; // 50 ms of 8 kHz float samples
}

ToneQueueDevice::ToneQueueDevice(QObject *parent)
    : QIODevice(parent)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void ToneQueueDevice::append(const QByteArray &samples)
{
    {
        QMutexLocker lock(&mutex_);
        queued_.append(samples);
    }
    emit readyRead();
}

qint64 ToneQueueDevice::bytesAvailable() const
{
    QMutexLocker lock(&mutex_);
    return std::max<qint64>(queued_.size(), kSilenceChunk);
}

qint64 ToneQueueDevice::readData(char *data, qint64 maxSize)
{
    QMutexLocker lock(&mutex_);
    const qint64 count = std::min<qint64>(maxSize, queued_.size());
    std::memcpy(data, queued_.constData(), size_t(count));
    queued_.remove(0, count);
    // Silence between tones keeps the stream running: a stream that starves must fill its
    // start-up buffer again, and a lone short tone would wait there unheard.
    std::memset(data + count, 0, size_t(maxSize - count));
    return maxSize;
}
