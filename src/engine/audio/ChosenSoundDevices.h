#pragma once

// Hands the devices chosen in the preferences to the SIP library again; the registration
// manager calls it after every successful registration. The audio routing manager implements it.
class ChosenSoundDevices {
public:
    virtual ~ChosenSoundDevices() = default;
    virtual void reapplyToSipLibrary() = 0;
};
