#pragma once

#include "services/User.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>

// The address-book labels of phone numbers and the one order every list, row and detail screen
// shows them in: work, home, mobile, main, iPhone, then any other label alphabetically.
namespace PhoneLabels {

inline const QString kWork = QStringLiteral("_$!<Work>!$_");
inline const QString kHome = QStringLiteral("_$!<Home>!$_");
inline const QString kMobile = QStringLiteral("_$!<Mobile>!$_");
inline const QString kMain = QStringLiteral("_$!<Main>!$_");
inline const QString kIPhone = QStringLiteral("_$!<iPhone>!$_");
inline const QString kEmail = QStringLiteral("_$!<Email>!$_");

using LabelledNumber = std::pair<QString, QString>; // label, number

// The labels of a contact's numbers in display order.
QStringList orderedLabels(const QMap<QString, QString> &numbersByLabel);
QList<LabelledNumber> orderedNumbers(const QMap<QString, QString> &numbersByLabel);

// The first of work, home and mobile not in the list; empty when all three are used.
QString firstUnusedLabel(const QStringList &usedLabels);

// The number a one-click call dials: the first listed number, else the first labelled one, else the extension.
QString firstNumberOf(const User &contact);

// The English word for a label from the string table; a label of the user's own shows as written.
QString displayWord(const QString &label);

} // namespace PhoneLabels
