#include "signin/kazoo/MRXRemoteContactAPI.h"

#include "signin/kazoo/URLEnum.h"

using URLEnumText::encodedComponent;

MRXRemoteContactAPI::MRXRemoteContactAPI(const QString &accountId, const QString &token)
    : accountId(accountId)
    , token(token)
    , baseURL(URLEnumText::baseURL(URLEnum::DOMAIN_INFO_URL))
{
}

QString MRXRemoteContactAPI::requestURL() const
{
    return baseURL + encodedComponent(accountId) + QStringLiteral("/users");
}
