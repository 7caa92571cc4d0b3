#include "services/User.h"

#include <QStringList>

namespace {

const QString kEmpty = QString(QLatin1String(""));

} // namespace

User::User()
    : userName(kEmpty)
    , extension(kEmpty)
    , voicemailNumber(kEmpty)
    , userId(kEmpty)
    , displayName(kEmpty)
    , userEmail(kEmpty)
    , callTime(kEmpty)
    , callType(kEmpty)
{
}

QString User::description() const
{
    QStringList phones;
    for (auto it = allContacts.cbegin(); it != allContacts.cend(); ++it)
        phones << QStringLiteral("%1 = %2").arg(it.key(), it.value());
    return QStringLiteral(" displayName : %1\n phones  : {%2} \n ").arg(displayName, phones.join(QStringLiteral("; ")));
}
