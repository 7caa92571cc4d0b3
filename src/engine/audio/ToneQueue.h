#pragma once

#include <QByteArray>
#include <QMutex>

#include <cstddef>

// Tones waiting to be played: every tone appended plays after those before it, and silence
// fills the time between them. Appended to on one thread, played from another.
class ToneQueue {
public:
    void append(const QByteArray &samples);
    // Fills the whole buffer: the next queued samples, then silence.
    void fill(char *data, std::size_t size);

private:
    QMutex mutex_;
    QByteArray queued_;
};
