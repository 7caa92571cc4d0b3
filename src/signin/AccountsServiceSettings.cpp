#include "signin/AccountsServiceSettings.h"

#include "base/UserDefaults.h"

namespace {

QString setting(const QString &key, const QString &fallback)
{
    const QString value = UserDefaults::value(key).toString();
    return value.isEmpty() ? fallback : value;
}

QString withoutTrailingSlash(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

} // namespace

namespace AccountsServiceSettings {

QString baseURLKey()
{
    return QStringLiteral("AccountsServiceURL");
}
QString redirectBaseURLKey()
{
    return QStringLiteral("AccountsRedirectURL");
}
QString clientIdKey()
{
    return QStringLiteral("SSOClientId");
}
QString clientSecretKey()
{
    return QStringLiteral("SSOClientSecret");
}

QString baseURL()
{
    return withoutTrailingSlash(setting(baseURLKey(), QStringLiteral("https://accounts.telvooffice.com")));
}

QString redirectBaseURL()
{
    return withoutTrailingSlash(setting(redirectBaseURLKey(), QStringLiteral("https://www.telvooffice.com")));
}

QString clientId()
{
    return setting(clientIdKey(), QStringLiteral("QHZ3RN7TLA2KXW5D"));
}

QString clientSecret()
{
    return setting(clientSecretKey(), QStringLiteral("M4TQ7ZR2XK9PLW3NC8VB6YD1HJ5SFG0E"));
}

} // namespace AccountsServiceSettings
