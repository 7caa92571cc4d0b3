#include "signin/kazoo/MRXRegisteredDevicesAPI.h"

#include "signin/kazoo/URLEnum.h"

using URLEnumText::encodedComponent;

MRXRegisteredDevicesAPI::MRXRegisteredDevicesAPI(const QString &accountId, const QString &ownerId, const QString &token)
    : accountId(accountId)
    , ownerId(ownerId)
    , token(token)
    , baseURL(URLEnumText::baseURL(URLEnum::DOMAIN_INFO_URL))
{
}

QString MRXRegisteredDevicesAPI::requestURL() const
{
    return baseURL + encodedComponent(accountId) + QStringLiteral("/devices?filter_owner_id=")
        + encodedComponent(ownerId)
        + QStringLiteral("&filter_not_media.webrtc=true&filter_device_type=softphone&filter_enabled=true");
}
