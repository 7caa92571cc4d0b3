#pragma once

#include "base/Error.h"

// What the registration manager reports to the SIP facade.
class RegistrationManagerProtocol {
public:
    virtual ~RegistrationManagerProtocol() = default;
    virtual bool didSuccessfulyRegister() { return false; }
    virtual bool didSuccessfulyUnRegister() { return false; }
    virtual bool didFailToRegisterWithError(const Error &) { return false; }
};
