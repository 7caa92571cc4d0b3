#include "signin/kazoo/MRXAccountInfoAPI.h"

#include "signin/kazoo/URLEnum.h"

using URLEnumText::encodedComponent;

MRXAccountInfoAPI::MRXAccountInfoAPI(const QString &token)
    : token(token)
    , baseURL(URLEnumText::baseURL(URLEnum::ACCOUNT_INFO_URL))
{
}

QString MRXAccountInfoAPI::requestURL() const
{
    return baseURL + QStringLiteral("auth/tokeninfo?token=") + encodedComponent(token);
}
