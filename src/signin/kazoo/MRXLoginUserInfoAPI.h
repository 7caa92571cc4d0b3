#pragma once

#include "signin/kazoo/HttpMethod.h"

#include <QString>

// GET the signed-in user's record.
class MRXLoginUserInfoAPI {
public:
    MRXLoginUserInfoAPI(const QString &accountId, const QString &userId, const QString &token);

    QString requestURL() const;
    HttpMethod method() const { return HttpMethod::GET; }

    const QString accountId;
    const QString userId;
    const QString token;
    const QString baseURL;
};
