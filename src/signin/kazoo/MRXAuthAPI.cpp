#include "signin/kazoo/MRXAuthAPI.h"

#include "base/StringUtilities.h"
#include "signin/kazoo/URLEnum.h"

MRXAuthAPI::MRXAuthAPI(const QString &userName, const QString &passWord, const QString &accountName)
    : userName(userName)
    , passWord(passWord)
    , accountName(accountName)
    , baseURL(URLEnumText::baseURL(URLEnum::USER_AUTH_URL))
{
}

std::optional<QJsonObject> MRXAuthAPI::parameters() const
{
    if (userName.isEmpty() || passWord.isEmpty())
        return std::nullopt;
    const QString credentials = StringUtilities::md5(userName + QLatin1Char(':') + passWord);
    const QJsonObject inner{{CREDENTIALS, credentials},
                            {ACCOUNT_NAME, accountName.isNull() ? QString(QLatin1String("")) : accountName}};
    return QJsonObject{{DATA, inner}};
}
