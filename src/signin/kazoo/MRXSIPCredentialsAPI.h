#pragma once

#include "signin/kazoo/HttpMethod.h"

#include <QString>

// GET one device, which carries its SIP credentials.
class MRXSIPCredentialsAPI {
public:
    MRXSIPCredentialsAPI(const QString &accountId, const QString &token, const QString &deviceId);

    QString requestURL() const;
    HttpMethod method() const { return HttpMethod::GET; }

    const QString accountId;
    const QString token;
    const QString deviceId;
    const QString baseURL;
};
