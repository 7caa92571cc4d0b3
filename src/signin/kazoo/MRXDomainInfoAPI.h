#pragma once

#include "signin/kazoo/HttpMethod.h"

#include <QString>

// GET the account, which carries the SIP realm.
class MRXDomainInfoAPI {
public:
    MRXDomainInfoAPI(const QString &accountId, const QString &token);

    QString requestURL() const;
    HttpMethod method() const { return HttpMethod::GET; }

    const QString accountId;
    const QString token;
    const QString baseURL;
};
