#pragma once

#include "base/Error.h"

// What the SIP connection provider reports to the sign-in side.
class MRXSipConnectionProviderDelegate {
public:
    virtual ~MRXSipConnectionProviderDelegate() = default;
    virtual bool sipDidSuccessfulyRegister() { return false; }
    virtual bool sipDidSuccessfulyUnRegister() { return false; }
    virtual bool sipDidFailToRegisterWithError(const Error &) { return false; }
};
