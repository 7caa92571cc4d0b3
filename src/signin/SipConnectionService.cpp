#include "signin/SipConnectionService.h"

#include "engine/MRXSIPManager.h"

SipConnectionService::SipConnectionService(MRXSIPManager &sipManager)
    : sipManager_(sipManager)
    , provider_(sipManager, this)
{
}

void SipConnectionService::initiateSIPRegistration(const MRXSIPLoginCredentials &credentials,
                                                   SipRegistrationListener *listener)
{
    listener_ = listener;
    provider_.initiateSIPRegistration(credentials);
}

void SipConnectionService::proceedForUnregistration()
{
    sipManager_.proceedForUnRegistration();
}

bool SipConnectionService::sipDidSuccessfulyRegister()
{
    if (!listener_)
        return false;
    listener_->sipDidSuccessfulyRegister();
    return true;
}

bool SipConnectionService::sipDidSuccessfulyUnRegister()
{
    if (!listener_)
        return false;
    listener_->sipDidSuccessfulyUnRegister();
    return true;
}

bool SipConnectionService::sipDidFailToRegisterWithError(const Error &error)
{
    if (!listener_)
        return false;
    listener_->sipDidFailToRegisterWithError(error);
    return true;
}
