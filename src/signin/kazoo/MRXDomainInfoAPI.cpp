#include "signin/kazoo/MRXDomainInfoAPI.h"

#include "signin/kazoo/URLEnum.h"

using URLEnumText::encodedComponent;

MRXDomainInfoAPI::MRXDomainInfoAPI(const QString &accountId, const QString &token)
    : accountId(accountId)
    , token(token)
    , baseURL(URLEnumText::baseURL(URLEnum::DOMAIN_INFO_URL))
{
}

QString MRXDomainInfoAPI::requestURL() const
{
    return baseURL + encodedComponent(accountId);
}
