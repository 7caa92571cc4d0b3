#pragma once

// What the call side asks of the sound devices as a call's audio comes near. The library opens
// a call's sound devices on the GUI thread and waits on the sound server without a bound.
class SipCallAudio {
public:
    virtual ~SipCallAudio() = default;
    // A call rings or is being placed: the sound server is asked now, so whether it answers is
    // known by the time the call's audio starts.
    virtual void callSettingUp() = 0;
    // The library starts or restarts a call's audio next: on the sound devices when the server
    // answers, without any when it does not.
    virtual void prepareCallAudio() = 0;
};
