#include "engine/sip/AccountConfiguration.h"

namespace {

QString orEmpty(const QString &text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

} // namespace

AccountConfiguration::AccountConfiguration(const QString &domain, const QString &user, const QString &password,
                                           const QString &outboundProxy)
    : domain(orEmpty(domain))
    , userName(orEmpty(user))
    , password(orEmpty(password))
    , outboundProxy(orEmpty(outboundProxy))
{
}
