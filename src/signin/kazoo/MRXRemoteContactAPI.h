#pragma once

#include "signin/kazoo/HttpMethod.h"

#include <QString>

// GET the account's users: the directory.
class MRXRemoteContactAPI {
public:
    MRXRemoteContactAPI(const QString &accountId, const QString &token);

    QString requestURL() const;
    HttpMethod method() const { return HttpMethod::GET; }

    const QString accountId;
    const QString token;
    const QString baseURL;
};
