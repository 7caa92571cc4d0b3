#include "engine/registration/MRXSipConnectionProvider.h"

#include "base/Log.h"
#include "base/UserDefaults.h"
#include "engine/MRXSIPManager.h"
#include "engine/registration/MRXSIPLoginCredentials.h"
#include "engine/registration/MRXSipConnectionProviderDelegate.h"
#include "engine/sip/SipTransport.h"
#include "services/MRXLogManager.h"

MRXSipConnectionProvider::MRXSipConnectionProvider(MRXSIPManager &sipManager,
                                                   MRXSipConnectionProviderDelegate *delegate)
    : sipManager_(sipManager)
    , delegate_(delegate)
{
}

MRXSipConnectionProvider::~MRXSipConnectionProvider()
{
    if (sipManager_.registrationDelegate() == this)
        sipManager_.setRegistrationDelegate(nullptr);
}

int MRXSipConnectionProvider::storedSipLogLevel()
{
    const QString key = QString::fromLatin1(kSipLogLevelKey);
    return UserDefaults::contains(key) ? UserDefaults::value(key).toInt() : kDefaultSipLogLevel;
}

void MRXSipConnectionProvider::initiateSIPRegistration(const MRXSIPLoginCredentials &credentials)
{
    APP_LOG_INFO(
        QStringLiteral("Trying SIP login with domain : %1,  Proxy : %2").arg(credentials.realm(), credentials.proxy()));
    const EndpointConfiguration endpoint(SipTransport::kTcpNumber, localPort_, QStringLiteral("1.0"),
                                         kUserAgentTypeMac);
    const AccountConfiguration account(credentials.realm(), credentials.username(), credentials.password(),
                                       credentials.proxy());
    const LogConfiguration log(MRXLogManager::getSIPLogDirectory(), storedSipLogLevel());
    sipManager_.setRegistrationDelegate(this);
    sipManager_.configureServerWithEndpointConfiguration(endpoint, account, log);
    sipManager_.proceedForRegistration();
}

bool MRXSipConnectionProvider::didSuccessfulyRegister()
{
    APP_LOG_INFO(QString());
    if (delegate_)
        delegate_->sipDidSuccessfulyRegister();
    return true;
}

bool MRXSipConnectionProvider::didSuccessfulyUnRegister()
{
    APP_LOG_INFO(QString());
    if (delegate_)
        delegate_->sipDidSuccessfulyUnRegister();
    return true;
}

bool MRXSipConnectionProvider::didFailToRegisterWithError(const Error &error)
{
    APP_LOG_INFO(QStringLiteral("error : %1 (%2 %3)").arg(error.description, error.domain).arg(error.code));
    if (delegate_)
        delegate_->sipDidFailToRegisterWithError(error);
    return true;
}
