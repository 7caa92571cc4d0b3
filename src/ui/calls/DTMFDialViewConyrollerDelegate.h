#pragma once

#include <QString>

// What the in-call keypad reports to the screen that holds it.
class DTMFDialViewConyrollerDelegate {
public:
    virtual ~DTMFDialViewConyrollerDelegate() = default;
    virtual void didTypeNumber(const QString &) { }
    virtual void didEndCall() { }
    virtual void didMoveFromDTMF() { }
};
