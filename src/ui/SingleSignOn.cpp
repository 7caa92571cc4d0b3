#include "ui/SingleSignOn.h"

#include "signin/SSOAuthorizationFlow.h"
#include "signin/TOSSOUserInfo.h"

BrowserSingleSignOn::BrowserSingleSignOn(RestClient &client)
    : client_(client)
{
}

BrowserSingleSignOn::~BrowserSingleSignOn() = default;

bool BrowserSingleSignOn::startAuthorization(MRXSSOConfigLoginDelegates *delegate)
{
    flow_ = std::make_unique<SSOAuthorizationFlow>(client_, delegate);
    flow_->prepareToken();
    return true;
}

void BrowserSingleSignOn::cancelAuthorization()
{
    if (flow_)
        flow_->backToOptions();
}

bool BrowserSingleSignOn::handleAuthURL(const QUrl &url)
{
    return TOSSOHandleAuthURL(url);
}

void BrowserSingleSignOn::deleteSavedRecord()
{
    TOSSOUserInfo::remove();
}
