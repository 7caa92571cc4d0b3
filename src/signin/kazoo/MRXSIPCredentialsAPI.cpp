#include "signin/kazoo/MRXSIPCredentialsAPI.h"

#include "signin/kazoo/URLEnum.h"

using URLEnumText::encodedComponent;

MRXSIPCredentialsAPI::MRXSIPCredentialsAPI(const QString &accountId, const QString &token, const QString &deviceId)
    : accountId(accountId)
    , token(token)
    , deviceId(deviceId)
    , baseURL(URLEnumText::baseURL(URLEnum::DOMAIN_INFO_URL))
{
}

QString MRXSIPCredentialsAPI::requestURL() const
{
    return baseURL + encodedComponent(accountId) + QStringLiteral("/devices/") + encodedComponent(deviceId);
}
