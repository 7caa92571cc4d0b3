#pragma once

#include "engine/registration/MRXSIPLoginCredentials.h"
#include "signin/SipRegistrationService.h"

#include <QStringList>

// The SIP side of a sign-in, played by the test: it records what it is asked and lets the
// test report the outcome through the listener.
class FakeSipRegistration : public SipRegistrationService {
public:
    void initiateSIPRegistration(const MRXSIPLoginCredentials &credentials, SipRegistrationListener *l) override
    {
        registrations << credentials.username() + "/" + credentials.password() + "@" + credentials.realm() + " via "
                + credentials.proxy();
        listener = l;
    }
    void proceedForUnregistration() override { ++unregistrations; }

    QStringList registrations;
    int unregistrations = 0;
    SipRegistrationListener *listener = nullptr;
};
