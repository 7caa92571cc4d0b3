#include "ui/tabs/ContactPickerModel.h"

#include "base/StringTable.h"
#include "services/PhoneLabels.h"
#include "ui/controls/OutsideText.h"

#include <QSize>

namespace {

QStringList numbersOf(const User &contact)
{
    QStringList numbers = contact.phoneNumbers;
    for (const auto &[label, number] : PhoneLabels::orderedNumbers(contact.allContacts))
        if (!numbers.contains(number))
            numbers << number;
    return numbers;
}

bool matches(const User &contact, const QString &text)
{
    if (contact.displayName.contains(text, Qt::CaseInsensitive)
        || contact.extension.contains(text, Qt::CaseInsensitive))
        return true;
    const QStringList numbers = numbersOf(contact);
    return std::any_of(numbers.cbegin(), numbers.cend(),
                       [&text](const QString &number) { return number.contains(text, Qt::CaseInsensitive); });
}

QString matchingNumber(const User &contact, const QString &text)
{
    const QStringList numbers = numbersOf(contact);
    for (const QString &number : numbers)
        if (number.contains(text))
            return number;
    return numbers.isEmpty() ? contact.extension : numbers.first();
}

UserPtr adHocContact(const QString &text)
{
    auto typed = std::make_shared<User>();
    typed->displayName = text;
    typed->extension = text;
    typed->phoneNumbers = {text};
    return typed;
}

} // namespace

void ContactPickerModel::search(const QList<UserPtr> &contacts, const QString &text)
{
    beginResetModel();
    rows_.clear();
    for (const UserPtr &contact : contacts) {
        if (text.isEmpty())
            rows_.append({contact, contact->extension});
        else if (matches(*contact, text))
            rows_.append({contact, matchingNumber(*contact, text)});
    }
    if (rows_.isEmpty() && !text.isEmpty())
        rows_.append({adHocContact(text), text});
    endResetModel();
}

UserPtr ContactPickerModel::contact(int row) const
{
    return row >= 0 && row < rows_.size() ? rows_.at(row).contact : nullptr;
}

QString ContactPickerModel::shownNumber(int row) const
{
    return row >= 0 && row < rows_.size() ? rows_.at(row).shownNumber : QString();
}

int ContactPickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ContactPickerModel::data(const QModelIndex &index, int role) const
{
    const UserPtr user = contact(index.row());
    if (!user)
        return {};
    // Contacts from the address book carry its tag, as in the contacts tab.
    const QString tag = user->contactSourceType == User::SourceAddressBook
        ? StringTable::text(QStringLiteral("contact_address_book"))
        : QString();
    switch (role) {
    case Qt::DisplayRole:
        // Each text from outside in a direction run of its own, so none turns the tag around.
        return OutsideText::isolated(user->displayName) + QLatin1Char('\n')
            + OutsideText::isolated(shownNumber(index.row()))
            + (tag.isEmpty() ? QString() : QStringLiteral("  [%1]").arg(tag));
    case Qt::AccessibleTextRole:
        return user->displayName + QStringLiteral(", ") + shownNumber(index.row())
            + (tag.isEmpty() ? QString() : QStringLiteral(", ") + tag);
    case Qt::DecorationRole:
        if (user->avatarImage.isNull())
            return {};
        return user->avatarImage.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    case Qt::SizeHintRole:
        return QSize(0, kRowHeight);
    default:
        return {};
    }
}
