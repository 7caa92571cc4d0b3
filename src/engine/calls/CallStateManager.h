#pragma once

// Whether the call that ends next counts as missed: set when an incoming call
// arrives, cleared when it is accepted, rejected or recorded as missed.
class CallStateManager {
public:
    bool isMissedCall() const { return isMissedCall_; }
    void setIsMissedCall(bool missed) { isMissedCall_ = missed; }

private:
    bool isMissedCall_ = false;
};
