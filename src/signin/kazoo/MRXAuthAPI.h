#pragma once

#include "signin/kazoo/HttpMethod.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// PUT user_auth: signs in with an MD5 digest of user name and password and the account name.
class MRXAuthAPI {
public:
    MRXAuthAPI(const QString &userName, const QString &passWord, const QString &accountName);

    QString requestURL() const { return baseURL; }
    HttpMethod method() const { return HttpMethod::PUT; }

    // {"data": {"credentials": md5(user:password), "account_name": account}};
    // none when the user name or the password is empty.
    std::optional<QJsonObject> parameters() const;

    const QString userName;
    const QString passWord;
    const QString accountName;
    const QString DATA = QStringLiteral("data");
    const QString CREDENTIALS = QStringLiteral("credentials");
    const QString ACCOUNT_NAME = QStringLiteral("account_name");
    const QString baseURL;
};
