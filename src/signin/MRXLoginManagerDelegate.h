#pragma once

#include "base/Error.h"

#include <QString>

// Sign-in results for the screens. Every method answers whether it was handled.
class MRXLoginManagerDelegates {
public:
    virtual ~MRXLoginManagerDelegates() = default;
    virtual bool userDidSignout() { return false; }
    virtual bool userDidFailToLogout(const Error &, const QString & /*title*/, const QString & /*description*/)
    {
        return false;
    }
    virtual bool userDidSuccessfullyRegister() { return false; }
    virtual bool didAbortConnectionSuccessfully() { return false; }
    // An automatic sign-in found no password in the keyring, so it did not start.
    virtual bool didFindNoStoredPassword() { return false; }
    virtual bool didFailToRegisterWithError(const Error &, const QString & /*title*/, const QString & /*description*/)
    {
        return false;
    }
};
