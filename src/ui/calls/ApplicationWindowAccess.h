#pragma once

// What the call coordinator needs of the application's window: whether it may bring it
// forward and whether the user is looking at it.
class ApplicationWindowAccess {
public:
    virtual ~ApplicationWindowAccess() = default;
    virtual bool isApplicationActive() const = 0;
    // The window has the focus of the desktop.
    virtual bool isWindowMain() const = 0;
    virtual void bringWindowToFront() = 0;
};
