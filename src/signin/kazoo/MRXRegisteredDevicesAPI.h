#pragma once

#include "signin/kazoo/HttpMethod.h"

#include <QString>

// GET the owner's enabled softphone devices.
class MRXRegisteredDevicesAPI {
public:
    MRXRegisteredDevicesAPI(const QString &accountId, const QString &ownerId, const QString &token);

    QString requestURL() const;
    HttpMethod method() const { return HttpMethod::GET; }

    const QString accountId;
    const QString ownerId;
    const QString token;
    const QString baseURL;
};
