#include "signin/kazoo/MRXVoicemailBoxInfoAPI.h"

#include "signin/kazoo/URLEnum.h"

using URLEnumText::encodedComponent;

MRXVoicemailBoxInfoAPI::MRXVoicemailBoxInfoAPI(const QString &accountId, const QString &token)
    : accountId(accountId)
    , token(token)
    , baseURL(URLEnumText::baseURL(URLEnum::DOMAIN_INFO_URL))
{
}

QString MRXVoicemailBoxInfoAPI::requestURL() const
{
    return baseURL + encodedComponent(accountId) + QStringLiteral("/vmboxes");
}
