#include "signin/kazoo/URLEnum.h"

#include "signin/kazoo/MRXNetworkGlobalConstants.h"

#include <QUrl>

namespace URLEnumText {

QString rawValue(URLEnum value)
{
    switch (value) {
    case URLEnum::USER_AUTH_URL:
        return QStringLiteral("USER_AUTH_URL");
    case URLEnum::DOMAIN_INFO_URL:
        return QStringLiteral("DOMAIN_INFO_URL");
    case URLEnum::ACCOUNT_INFO_URL:
        break;
    }
    return QStringLiteral("ACCOUNT_INFO_URL");
}

std::optional<URLEnum> fromRawValue(const QString &text)
{
    for (const URLEnum value : {URLEnum::USER_AUTH_URL, URLEnum::DOMAIN_INFO_URL, URLEnum::ACCOUNT_INFO_URL})
        if (rawValue(value) == text)
            return value;
    return std::nullopt;
}

QString baseURL(URLEnum value)
{
    const QString rest = MRXNetworkGlobalConstants::restBaseURL();
    switch (value) {
    case URLEnum::USER_AUTH_URL:
        return rest + QStringLiteral("/user_auth");
    case URLEnum::DOMAIN_INFO_URL:
        return rest + QStringLiteral("/accounts/");
    case URLEnum::ACCOUNT_INFO_URL:
        break;
    }
    return rest + QStringLiteral("/");
}

QString encodedComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace URLEnumText
