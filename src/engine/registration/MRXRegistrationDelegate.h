#pragma once

#include "base/Error.h"

// Registration results as the SIP facade hands them on; each answers whether it was handled.
class MRXRegistrationDelegate {
public:
    virtual ~MRXRegistrationDelegate() = default;
    virtual bool didSuccessfulyRegister() { return false; }
    virtual bool didSuccessfulyUnRegister() { return false; }
    virtual bool didFailToRegisterWithError(const Error &) { return false; }
};
