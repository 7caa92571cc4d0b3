#include "engine/registration/MRXSIPLoginCredentials.h"

#include <QtDebug>

MRXSIPLoginCredentials::MRXSIPLoginCredentials(const QString &username, const QString &password, const QString &realm,
                                               const QString &proxy)
    : username_(username)
    , password_(password)
    , realm_(realm)
    , proxy_(proxy)
{
}

QString MRXSIPLoginCredentials::description() const
{
    const QString line = QStringLiteral("Username: %1 | Password: %2 | Realm: %3 | Proxy: %4")
                             .arg(username_, password_.isEmpty() ? QString() : QStringLiteral("****"), realm_, proxy_);
    qInfo("%s", qUtf8Printable(line));
    return line;
}
