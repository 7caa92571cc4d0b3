#pragma once

#include "signin/kazoo/HttpMethod.h"

#include <QString>

// GET auth/tokeninfo: the account and owner of a single-sign-on token.
class MRXAccountInfoAPI {
public:
    MRXAccountInfoAPI(const QString &token);

    QString requestURL() const;
    HttpMethod method() const { return HttpMethod::GET; }

    const QString token;
    const QString baseURL;
};
