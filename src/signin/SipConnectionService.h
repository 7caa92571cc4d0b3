#pragma once

#include "engine/registration/MRXSipConnectionProvider.h"
#include "engine/registration/MRXSipConnectionProviderDelegate.h"
#include "signin/SipRegistrationService.h"

class MRXSIPManager;

// The connection manager's SIP side over the real engine: registration through the SIP
// connection provider, its results to the listener of the latest registration.
class SipConnectionService : public SipRegistrationService, public MRXSipConnectionProviderDelegate {
public:
    explicit SipConnectionService(MRXSIPManager &sipManager);

    MRXSipConnectionProvider &provider() { return provider_; }

    void initiateSIPRegistration(const MRXSIPLoginCredentials &credentials, SipRegistrationListener *listener) override;
    void proceedForUnregistration() override;

    bool sipDidSuccessfulyRegister() override;
    bool sipDidSuccessfulyUnRegister() override;
    bool sipDidFailToRegisterWithError(const Error &error) override;

private:
    MRXSIPManager &sipManager_;
    MRXSipConnectionProvider provider_;
    SipRegistrationListener *listener_ = nullptr;
};
