#include "services/ContactFactory.h"

#include "base/StringTable.h"
#include "base/StringUtilities.h"
#include "services/AvatarImage.h"
#include "services/MRXLoginUser.h"

#include <QLoggingCategory>

// Names and numbers of the address book: off unless asked for (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(addressBookLog, "telvo.addressbook", QtInfoMsg)

namespace {

constexpr int kLargestPhotoSide = 8192;

QString text(const QVariantMap &entry, const QString &key)
{
    return entry.value(key).toString();
}

QStringList numbersOf(const QMap<QString, QString> &numbersByLabel)
{
    QStringList numbers;
    for (const auto &[label, number] : PhoneLabels::orderedNumbers(numbersByLabel))
        numbers << number;
    return numbers;
}

QString describeNumbers(const QMap<QString, QString> &numbersByLabel)
{
    QStringList parts;
    for (auto it = numbersByLabel.cbegin(); it != numbersByLabel.cend(); ++it)
        parts << it.key() + QLatin1Char('=') + it.value();
    return parts.join(QLatin1String(", "));
}

} // namespace

namespace ContactFactory {

UserPtr fromDirectoryEntry(const QVariantMap &entry)
{
    const QString presenceId = text(entry, QStringLiteral("presence_id"));
    if (presenceId.isEmpty())
        return nullptr;
    auto user = std::make_shared<User>();
    user->userEmail = text(entry, QStringLiteral("email"));
    user->firstName = text(entry, QStringLiteral("first_name"));
    user->lastName = text(entry, QStringLiteral("last_name"));
    user->userId = text(entry, QStringLiteral("id"));
    user->extension = presenceId;
    user->displayName = StringUtilities::combined(user->firstName, user->lastName);
    user->userName = text(entry, QStringLiteral("username"));
    user->allContacts = {{PhoneLabels::kWork, presenceId}};
    user->phoneNumbers = numbersOf(user->allContacts);
    user->contactSourceType = User::SourceServer;
    user->setAvatarImage(QImage());
    return user;
}

QString labelForPhone(const VCardContact::Phone &phone)
{
    if (!phone.label.isEmpty())
        return phone.label;
    static const QList<std::pair<QString, QString>> labelsByType = {
        {QStringLiteral("cell"), PhoneLabels::kMobile}, {QStringLiteral("iphone"), PhoneLabels::kIPhone},
        {QStringLiteral("main"), PhoneLabels::kMain},   {QStringLiteral("home"), PhoneLabels::kHome},
        {QStringLiteral("work"), PhoneLabels::kWork},
    };
    for (const auto &[type, label] : labelsByType)
        if (phone.types.contains(type))
            return label;
    return PhoneLabels::kWork;
}

UserPtr fromAddressBook(const VCardContact &card, const QString &fallbackId)
{
    auto user = std::make_shared<User>();
    user->firstName = card.givenName;
    user->lastName = card.familyName;
    user->displayName = StringUtilities::combined(card.givenName, card.familyName);
    if (user->displayName == QLatin1String(" ")) {
        // No personal name: the card's formatted name, its organisation, or "unknown".
        const QString name = !card.formattedName.isEmpty() ? card.formattedName
            : !card.organization.isEmpty()                 ? card.organization
                                                           : StringTable::text(QStringLiteral("unknown"));
        user->displayName = name;
        user->firstName = name;
    }

    QMap<QString, QString> numbersByLabel;
    QString firstLabel;
    for (const VCardContact::Phone &phone : card.phones) {
        const QString label = labelForPhone(phone);
        if (firstLabel.isEmpty())
            firstLabel = label;
        numbersByLabel.insert(label, phone.number); // a later number with the same label wins
    }
    qCDebug(addressBookLog, "name : %s nos : %s", qUtf8Printable(user->displayName),
            qUtf8Printable(describeNumbers(numbersByLabel)));
    if (numbersByLabel.isEmpty())
        return nullptr;
    qCDebug(addressBookLog, "AFTER : name : %s nos : %s", qUtf8Printable(user->displayName),
            qUtf8Printable(describeNumbers(numbersByLabel)));

    user->allContacts = numbersByLabel;
    user->phoneNumbers.clear();
    user->extension = numbersByLabel.value(firstLabel);
    user->setAvatarImage(AvatarImage::decode(card.photo, kLargestPhotoSide));
    user->contactSourceType = User::SourceAddressBook;
    if (!card.emails.isEmpty())
        user->userEmail = card.emails.first();
    user->userId = card.uid.isEmpty() ? fallbackId : card.uid;
    return user;
}

UserPtr loggedInUser(const MRXLoginUser &login)
{
    auto user = std::make_shared<User>();
    user->userEmail = login.emailId;
    user->firstName = login.firstName;
    user->lastName = login.lastName;
    user->userId = login.userId;
    user->extension = login.phoneExtension;
    user->displayName = StringUtilities::combined(login.firstName, login.lastName);
    user->userName = login.username;
    user->allContacts = {{QStringLiteral("Work"), login.phoneExtension}};
    user->phoneNumbers = numbersOf(user->allContacts);
    user->contactSourceType = User::SourceServer;
    user->setAvatarImage(QImage());
    user->isFavorite = false;
    return user;
}

UserPtr voicemailEntry(const QString &number)
{
    auto user = std::make_shared<User>();
    user->firstName = StringTable::text(QStringLiteral("my_voicemail"));
    user->displayName = user->firstName;
    user->lastName = QString(QLatin1String(""));
    user->extension = number;
    user->voicemailNumber = number;
    user->allContacts = {{QStringLiteral("Work"), number}};
    user->phoneNumbers = numbersOf(user->allContacts);
    user->setAvatarImage(QImage());
    return user;
}

UserPtr speedDial(const QString &name, const QString &number)
{
    auto user = std::make_shared<User>();
    user->xtraPredefined = true;
    user->isFavorite = true;
    user->contactSourceType = User::SourceServer;
    user->userId = QStringLiteral("pre%1").arg(number);
    user->firstName = name;
    user->displayName = name;
    user->lastName = QString(QLatin1String(""));
    user->extension = number;
    user->allContacts = {{PhoneLabels::kMain, number}};
    user->phoneNumbers = {number};
    user->setAvatarImage(QImage());
    return user;
}

} // namespace ContactFactory
