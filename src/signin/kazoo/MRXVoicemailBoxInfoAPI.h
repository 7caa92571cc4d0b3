#pragma once

#include "signin/kazoo/HttpMethod.h"

#include <QString>

// GET the account's voicemail boxes.
class MRXVoicemailBoxInfoAPI {
public:
    MRXVoicemailBoxInfoAPI(const QString &accountId, const QString &token);

    QString requestURL() const;
    HttpMethod method() const { return HttpMethod::GET; }

    const QString accountId;
    const QString token;
    const QString baseURL;
};
