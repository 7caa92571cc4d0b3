#include "services/SystemDescription.h"

#include "base/StoredFile.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace Utilities {

QString getEquivalentCharacterFor(int tag)
{
    if (tag >= 1000 && tag <= 1009)
        return QString::number(tag - 1000);
    if (tag == 1010)
        return QStringLiteral("*");
    if (tag == 1011)
        return QStringLiteral("#");
    return QString(QLatin1String(""));
}

QString getPartOfTheDayFromCurrentTime(const QTime &now)
{
    const int hour = now.hour();
    if (hour <= 10)
        return QStringLiteral("Morning!");
    if (hour <= 15)
        return QStringLiteral("Afternoon!");
    return QStringLiteral("Evening!");
}

User createUserWithDisplayName(const QString &displayName, const QString &extension, const QImage &avatarImage,
                               const QString &callType)
{
    User user;
    user.displayName = displayName.isNull() ? extension : displayName;
    user.extension = extension;
    user.setAvatarImage(avatarImage);
    user.callType = callType.isNull() ? QStringLiteral("outgoing") : callType;
    return user;
}

QString getOSVersion()
{
    return QStringLiteral("%1 (kernel %2)").arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion());
}

QString getDeviceModelName(const QString &dmiProductNameFile)
{
    // A product name is a line of text.
    constexpr qint64 kMaximumSize = 4096;
    const auto bytes = StoredFile::read(dmiProductNameFile, kMaximumSize);
    return bytes ? QString::fromUtf8(*bytes).trimmed() : QString(QLatin1String(""));
}

QString getApplicationVersion()
{
    return QCoreApplication::applicationVersion();
}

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

} // namespace Utilities
