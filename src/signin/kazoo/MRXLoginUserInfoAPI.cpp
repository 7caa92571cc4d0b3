#include "signin/kazoo/MRXLoginUserInfoAPI.h"

#include "signin/kazoo/URLEnum.h"

using URLEnumText::encodedComponent;

MRXLoginUserInfoAPI::MRXLoginUserInfoAPI(const QString &accountId, const QString &userId, const QString &token)
    : accountId(accountId)
    , userId(userId)
    , token(token)
    , baseURL(URLEnumText::baseURL(URLEnum::DOMAIN_INFO_URL))
{
}

QString MRXLoginUserInfoAPI::requestURL() const
{
    return baseURL + encodedComponent(accountId) + QStringLiteral("/users/") + encodedComponent(userId);
}
