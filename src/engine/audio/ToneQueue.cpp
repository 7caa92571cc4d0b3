#include "engine/audio/ToneQueue.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

void ToneQueue::append(const QByteArray &samples)
{
    QMutexLocker lock(&mutex_);
    queued_.append(samples);
}

void ToneQueue::fill(char *data, std::size_t size)
{
    QMutexLocker lock(&mutex_);
    const std::size_t count = std::min(size, std::size_t(queued_.size()));
    std::memcpy(data, queued_.constData(), count);
    queued_.remove(0, qsizetype(count));
    // Silence between tones keeps the stream running: a stream that starves must fill its
    // start-up buffer again, and a lone short tone would wait there unheard.
    std::memset(data + count, 0, size - count);
}
