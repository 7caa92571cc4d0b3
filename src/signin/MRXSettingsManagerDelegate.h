#pragma once

#include "base/Error.h"

#include <QString>

// Results of the connection manager. Every method answers whether it was handled; the
// manager logs "No delegate callback found" for one that was not.
class MRXSettingsManagerDelegate {
public:
    virtual ~MRXSettingsManagerDelegate() = default;
    virtual bool didLoginSuccessfullyForUser() { return false; }
    virtual bool didFailToLogin(const Error &, const QString & /*title*/, const QString & /*description*/)
    {
        return false;
    }
    virtual bool didLogoutSuccessfully() { return false; }
    virtual bool didAbortConnection(const Error &, const QString & /*title*/, const QString & /*description*/)
    {
        return false;
    }
    virtual bool didInitiateRetry() { return false; }
};
