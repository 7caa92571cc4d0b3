#include "ui/calls/KeyTones.h"

#include "engine/audio/DTMFPlayerWrapper.h"

KeyTones KeyTones::player()
{
    return {&DTMFPlayerWrapper::initAudio, &DTMFPlayerWrapper::play, &DTMFPlayerWrapper::dropInstance};
}
