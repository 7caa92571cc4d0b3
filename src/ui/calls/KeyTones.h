#pragma once

#include <QString>

#include <functional>

// The local key-tone player as the keypads use it: set up when a keypad appears, one tone per
// key, dropped when it goes. Each keypad holds its own copy, which follows that keypad's life.
class KeyTones {
public:
    KeyTones(std::function<void()> initAudio, std::function<void(const QString &key)> play,
             std::function<void()> dropInstance);
    // A copy starts as for a keypad that has not appeared yet.
    KeyTones(const KeyTones &other);
    KeyTones &operator=(const KeyTones &) = delete;
    // Drops the player if the keypad still had it.
    ~KeyTones();

    void keypadShown();
    void keypadHidden();
    // A digit, star or hash plays its tone; other characters have none.
    void playKey(const QString &character) const;

    // The program's key-tone player.
    static KeyTones player();

private:
    std::function<void()> initAudio_;
    std::function<void(const QString &key)> play_;
    std::function<void()> dropInstance_;
    bool inUse_ = false;
};
