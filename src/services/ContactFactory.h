#pragma once

#include "services/PhoneLabels.h"
#include "services/User.h"
#include "services/VCardContact.h"

#include <QString>
#include <QVariantMap>

class MRXLoginUser;

// Builds the records of every contact source. Each record gets its initials
// avatar here, so a record is complete when it leaves the factory.
namespace ContactFactory {

// A directory entry; null when it has no "presence_id".
UserPtr fromDirectoryEntry(const QVariantMap &entry);

// An address-book card; null when it has no number. fallbackId identifies a card without UID.
UserPtr fromAddressBook(const VCardContact &card, const QString &fallbackId);

// The address-book label of a number: its X-ABLabel, else its type, else work.
QString labelForPhone(const VCardContact::Phone &phone);

UserPtr loggedInUser(const MRXLoginUser &user);
UserPtr voicemailEntry(const QString &number);
UserPtr speedDial(const QString &name, const QString &number);

} // namespace ContactFactory
