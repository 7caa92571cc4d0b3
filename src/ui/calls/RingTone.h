#pragma once

#include <QString>

// The looping ring tone of an incoming call.
class RingTone {
public:
    virtual ~RingTone() = default;
    // Starts the tone of that name over and over, replacing one that plays.
    virtual void playLooping(const QString &name) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};
