#pragma once

#include "ui/calls/KeyTones.h"

#include <chrono>

class MRXCallActionManager;
class MRXContactsManager;
class MRXVoIPCallManager;

// What the call screens work with, handed to each screen when it is made.
struct CallScreenServices {
    MRXVoIPCallManager &calls;
    MRXCallActionManager &actions;
    MRXContactsManager &contacts;
    KeyTones keyTones;
    // Animation lengths; zero shows the end state at once (tests).
    std::chrono::milliseconds avatarPulse{1000};
    std::chrono::milliseconds panelSlide{150};
};
