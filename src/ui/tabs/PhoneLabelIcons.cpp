#include "ui/tabs/PhoneLabelIcons.h"

namespace PhoneLabelIcons {

QString getImageNameForPhoneTypeString(const QString &label)
{
    if (label == QLatin1String("_$!<Work>!$_") || label == QLatin1String("_$!<Main>!$_"))
        return QStringLiteral("Detailed_contact_Work");
    if (label == QLatin1String("_$!<Home>!$_"))
        return QStringLiteral("Detailed_contact_Home");
    if (label == QLatin1String("_$!<Email>!$_"))
        return QStringLiteral("Detailed_contact_email");
    return QStringLiteral("Detailed_contact_Mobile");
}

QString getImageNameForPhoneType(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("Detailed_contact_Work");
    case 1:
        return QStringLiteral("Detailed_contact_Home");
    case 2:
        return QStringLiteral("Detailed_contact_Mobile");
    case 3:
        return QStringLiteral("Email");
    default:
        return {};
    }
}

} // namespace PhoneLabelIcons
