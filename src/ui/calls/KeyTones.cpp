#include "ui/calls/KeyTones.h"

#include "engine/audio/DTMFPlayerWrapper.h"

KeyTones::KeyTones(std::function<void()> initAudio, std::function<void(const QString &key)> play,
                   std::function<void()> dropInstance)
    : initAudio_(std::move(initAudio))
    , play_(std::move(play))
    , dropInstance_(std::move(dropInstance))
{
}

KeyTones::KeyTones(const KeyTones &other)
    : KeyTones(other.initAudio_, other.play_, other.dropInstance_)
{
}

KeyTones::~KeyTones()
{
    keypadHidden();
}

void KeyTones::keypadShown()
{
    if (!inUse_)
        initAudio_();
    inUse_ = true;
}

void KeyTones::keypadHidden()
{
    if (inUse_)
        dropInstance_();
    inUse_ = false;
}

void KeyTones::playKey(const QString &character) const
{
    if (character.size() == 1 && (character.front().isDigit() || character == u'*' || character == u'#'))
        play_(character);
}

KeyTones KeyTones::player()
{
    return {&DTMFPlayerWrapper::initAudio, &DTMFPlayerWrapper::play, &DTMFPlayerWrapper::dropInstance};
}
