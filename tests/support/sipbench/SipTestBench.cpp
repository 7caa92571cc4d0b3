#include "support/sipbench/SipTestBench.h"

#include "support/peers/KamailioServer.h"

bool RecordingConnectionDelegate::sipDidSuccessfulyRegister()
{
    emit registered();
    return true;
}

bool RecordingConnectionDelegate::sipDidSuccessfulyUnRegister()
{
    emit unregistered();
    return true;
}

bool RecordingConnectionDelegate::sipDidFailToRegisterWithError(const Error &error)
{
    emit failed(error);
    return true;
}

SipTestBench::SipTestBench()
{
    sip.setUnregisterReportDelay(std::chrono::milliseconds(200));
}

SipTestBench::~SipTestBench()
{
    services.prepareForUnregistration();
}

MRXSIPLoginCredentials SipTestBench::credentials(const QString &user, const QString &password)
{
    return MRXSIPLoginCredentials(user, password, KamailioServer::defaultRealm(), QStringLiteral("127.0.0.1"));
}

void SipTestBench::registerWith(const MRXSIPLoginCredentials &credentials)
{
    provider.initiateSIPRegistration(credentials);
}
