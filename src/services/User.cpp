#include "services/User.h"

#include "base/StringUtilities.h"
#include "services/AvatarImage.h"
#include "services/Colors.h"
#include "services/InitialsAvatar.h"

#include <QCborArray>
#include <QStringList>

namespace {

const QString kEmpty = QString(QLatin1String(""));

// Stored avatars are the thumbnails and initials we write; a larger picture is not one of ours.
constexpr int kLargestStoredAvatarSide = 4 * AvatarImage::kShownSide;

namespace Key {
const QString displayName = QStringLiteral("displayName");
const QString contactName = QStringLiteral("contactName");
const QString extension = QStringLiteral("extension");
const QString avatarImage = QStringLiteral("avatarImage");
const QString userEmail = QStringLiteral("userEmail");
const QString callTime = QStringLiteral("callTime");
const QString callType = QStringLiteral("callType");
const QString isFavorite = QStringLiteral("isFavorite");
const QString userId = QStringLiteral("userId");
const QString phoneNumbers = QStringLiteral("phoneNumbers");
const QString allContacts = QStringLiteral("allContacts");
const QString contactSourceType = QStringLiteral("contactSourceType");
} // namespace Key

QCborValue textOrNull(const QString &text)
{
    return text.isNull() ? QCborValue(QCborValue::Null) : QCborValue(text);
}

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

void User::setAvatarImage(const QImage &image)
{
    avatarImage = image.isNull() ? InitialsAvatar::render(avatarInitials(), InitialsAvatar::kListSize,
                                                          InitialsAvatar::Type::List, Colors::colorForAvatar())
                                 : image;
}

QString User::avatarInitials() const
{
    return StringUtilities::initialLetters(firstName.isNull() ? displayName : firstName);
}

QImage User::getBiggerAvatarImageForCall() const
{
    if (!avatarImageForCall.isNull())
        return avatarImageForCall;
    return InitialsAvatar::render(avatarInitials(), InitialsAvatar::kCallSize, InitialsAvatar::Type::Call,
                                  Colors::callAvatarColor());
}

QCborMap User::encode() const
{
    QCborMap numbersByLabel;
    for (auto it = allContacts.cbegin(); it != allContacts.cend(); ++it)
        numbersByLabel.insert(it.key(), it.value());
    QCborMap map;
    map.insert(Key::displayName, textOrNull(displayName));
    map.insert(Key::contactName, textOrNull(userName));
    map.insert(Key::extension, textOrNull(extension));
    const QByteArray png = AvatarImage::pngBytes(avatarImage);
    map.insert(Key::avatarImage, png.isEmpty() ? QCborValue(QCborValue::Null) : QCborValue(png));
    map.insert(Key::userEmail, textOrNull(userEmail));
    map.insert(Key::callTime, textOrNull(callTime));
    map.insert(Key::callType, textOrNull(callType));
    map.insert(Key::isFavorite, isFavorite);
    map.insert(Key::userId, textOrNull(userId));
    map.insert(Key::phoneNumbers, QCborArray::fromStringList(phoneNumbers));
    map.insert(Key::allContacts, numbersByLabel);
    map.insert(Key::contactSourceType, static_cast<qint64>(static_cast<qint32>(contactSourceType)));
    return map;
}

User User::decode(const QCborMap &archive)
{
    User record{Blank{}};
    record.displayName = archive.value(Key::displayName).toString();
    record.userName = archive.value(Key::contactName).toString();
    record.extension = archive.value(Key::extension).toString();
    record.avatarImage = AvatarImage::decode(archive.value(Key::avatarImage).toByteArray(), kLargestStoredAvatarSide);
    record.userEmail = archive.value(Key::userEmail).toString();
    record.callTime = archive.value(Key::callTime).toString();
    record.callType = archive.value(Key::callType).toString();
    record.isFavorite = archive.value(Key::isFavorite).toBool();
    record.userId = archive.value(Key::userId).toString();
    const QCborMap numbersByLabel = archive.value(Key::allContacts).toMap();
    for (auto it = numbersByLabel.cbegin(); it != numbersByLabel.cend(); ++it)
        if (it.key().isString() && it.value().isString())
            record.allContacts.insert(it.key().toString(), it.value().toString());
    for (const QCborValue &number : archive.value(Key::phoneNumbers).toArray())
        if (number.isString())
            record.phoneNumbers << number.toString();
    record.contactSourceType
        = static_cast<quint64>(static_cast<qint32>(archive.value(Key::contactSourceType).toInteger()));
    return record;
}
