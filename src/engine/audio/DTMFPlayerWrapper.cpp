#include "engine/audio/DTMFPlayerWrapper.h"

#include "engine/audio/DTMFPlayer.h"

void DTMFPlayerWrapper::initAudio()
{
    DTMFPlayer::sharedPlayer();
    DTMFPlayer::initAudio();
}

void DTMFPlayerWrapper::play(const QString &key)
{
    DTMFPlayer::sharedPlayer()->play(key);
}

void DTMFPlayerWrapper::dropInstance()
{
    // No player is created just to be dropped: that would open the output for nothing.
    DTMFPlayer::dropInstance();
}
