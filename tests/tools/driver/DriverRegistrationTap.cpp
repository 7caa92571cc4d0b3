#include "DriverRegistrationTap.h"

#include "DriverEvents.h"

DriverRegistrationTap::DriverRegistrationTap(SipRegistrationService &sip, DriverEvents &events)
    : sip_(sip)
    , events_(events)
{
}

void DriverRegistrationTap::initiateSIPRegistration(const MRXSIPLoginCredentials &credentials,
                                                    SipRegistrationListener *listener)
{
    listener_ = listener;
    sip_.initiateSIPRegistration(credentials, this);
}

void DriverRegistrationTap::proceedForUnregistration()
{
    sip_.proceedForUnregistration();
}

void DriverRegistrationTap::sipDidSuccessfulyRegister()
{
    events_.registration(QStringLiteral("success"), 200, {});
    if (listener_)
        listener_->sipDidSuccessfulyRegister();
}

void DriverRegistrationTap::sipDidSuccessfulyUnRegister()
{
    events_.registration(QStringLiteral("unregistered"), 0, {});
    if (listener_)
        listener_->sipDidSuccessfulyUnRegister();
}

void DriverRegistrationTap::sipDidFailToRegisterWithError(const Error &error)
{
    events_.registration(QStringLiteral("failure"), int(error.code), error.description);
    if (listener_)
        listener_->sipDidFailToRegisterWithError(error);
}
