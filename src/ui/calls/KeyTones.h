#pragma once

#include <QString>

#include <functional>

// The local key-tone player as the keypads use it: set up when a keypad appears, one tone per
// key, dropped when it goes.
struct KeyTones {
    std::function<void()> initAudio;
    std::function<void(const QString &key)> play;
    std::function<void()> dropInstance;

    // The program's key-tone player.
    static KeyTones player();
};
