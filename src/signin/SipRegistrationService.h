#pragma once

#include "base/Error.h"

class MRXSIPLoginCredentials;

// What a SIP registration reports back to the connection manager.
class SipRegistrationListener {
public:
    virtual ~SipRegistrationListener() = default;
    virtual void sipDidSuccessfulyRegister() = 0;
    virtual void sipDidSuccessfulyUnRegister() = 0;
    virtual void sipDidFailToRegisterWithError(const Error &error) = 0;
};

// The SIP side as the connection manager drives it: register with provisioned
// credentials, and un-register.
class SipRegistrationService {
public:
    virtual ~SipRegistrationService() = default;
    // Replaces any registration started before; its outcome goes to the listener.
    virtual void initiateSIPRegistration(const MRXSIPLoginCredentials &credentials, SipRegistrationListener *listener)
        = 0;
    virtual void proceedForUnregistration() = 0;
};
