#pragma once

#include <QString>

// What the dial pads call: set up when a pad appears, play on each key, drop when it goes.
class DTMFPlayerWrapper {
public:
    static void initAudio();
    static void play(const QString &key);
    static void dropInstance();
};
