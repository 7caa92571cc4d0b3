#pragma once

#include "signin/SipRegistrationService.h"

class DriverEvents;

// Sits between the connection manager and the SIP side, printing every registration result.
class DriverRegistrationTap : public SipRegistrationService, public SipRegistrationListener {
public:
    DriverRegistrationTap(SipRegistrationService &sip, DriverEvents &events);

    void initiateSIPRegistration(const MRXSIPLoginCredentials &credentials, SipRegistrationListener *listener) override;
    void proceedForUnregistration() override;

    void sipDidSuccessfulyRegister() override;
    void sipDidSuccessfulyUnRegister() override;
    void sipDidFailToRegisterWithError(const Error &error) override;

private:
    SipRegistrationService &sip_;
    DriverEvents &events_;
    SipRegistrationListener *listener_ = nullptr;
};
