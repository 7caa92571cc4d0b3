#include "services/PhoneLabels.h"

#include "base/StringTable.h"

#include <algorithm>

namespace PhoneLabels {

namespace {

const QStringList &knownOrder()
{
    static const QStringList order = {kWork, kHome, kMobile, kMain, kIPhone};
    return order;
}

const QString kLabelPrefix = QStringLiteral("_$!<");
const QString kLabelSuffix = QStringLiteral(">!$_");

} // namespace

QStringList orderedLabels(const QMap<QString, QString> &numbersByLabel)
{
    QStringList labels = numbersByLabel.keys(); // alphabetical
    std::stable_sort(labels.begin(), labels.end(), [](const QString &a, const QString &b) {
        const auto rank = [](const QString &label) {
            const qsizetype index = knownOrder().indexOf(label);
            return index < 0 ? knownOrder().size() : index;
        };
        return rank(a) < rank(b);
    });
    return labels;
}

QList<LabelledNumber> orderedNumbers(const QMap<QString, QString> &numbersByLabel)
{
    QList<LabelledNumber> numbers;
    for (const QString &label : orderedLabels(numbersByLabel))
        numbers.append({label, numbersByLabel.value(label)});
    return numbers;
}

QString firstUnusedLabel(const QStringList &usedLabels)
{
    for (const QString &label : {kWork, kHome, kMobile})
        if (!usedLabels.contains(label))
            return label;
    return {};
}

QString firstNumberOf(const User &contact)
{
    if (!contact.phoneNumbers.isEmpty())
        return contact.phoneNumbers.first();
    const QList<LabelledNumber> numbers = orderedNumbers(contact.allContacts);
    return numbers.isEmpty() ? contact.extension : numbers.first().second;
}

QString displayWord(const QString &label)
{
    static const QMap<QString, QString> keys = {
        {kWork, QStringLiteral("phone_label_work")},     {kHome, QStringLiteral("phone_label_home")},
        {kMobile, QStringLiteral("phone_label_mobile")}, {kMain, QStringLiteral("phone_label_main")},
        {kIPhone, QStringLiteral("phone_label_iphone")}, {kEmail, QStringLiteral("phone_label_email")},
    };
    const auto key = keys.constFind(label);
    if (key != keys.cend())
        return StringTable::text(*key);
    if (label.startsWith(kLabelPrefix) && label.endsWith(kLabelSuffix))
        return label.mid(kLabelPrefix.size(), label.size() - kLabelPrefix.size() - kLabelSuffix.size());
    return label;
}

} // namespace PhoneLabels
