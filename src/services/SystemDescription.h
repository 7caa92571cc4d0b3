#pragma once

#include "services/User.h"

#include <QImage>
#include <QString>
#include <QTime>

// Small helpers shared by the screens: keypad characters, the greeting, the
// system's description for reports, and phone-label icon names.
namespace Utilities {

// Keypad tags 1000-1009 give "0"-"9", 1010 "*", 1011 "#", any other tag "".
QString getEquivalentCharacterFor(int tag);

// "Morning!" up to 10 o'clock, "Afternoon!" from 11 to 15, "Evening!" from 16.
QString getPartOfTheDayFromCurrentTime(const QTime &now = QTime::currentTime());

// A record for a call screen: the number stands in for a missing name, "outgoing" for a missing type.
User createUserWithDisplayName(const QString &displayName, const QString &extension, const QImage &avatarImage,
                               const QString &callType);

// The running system's name and version, for the launch banner and problem reports.
QString getOSVersion();

// The machine's model from DMI, "" where it cannot be read (containers, virtual machines).
QString getDeviceModelName(const QString &dmiProductNameFile = QStringLiteral("/sys/class/dmi/id/product_name"));

QString getApplicationVersion();

// Icon names of the contact rows, by address-book label or by number type (0 work, 1 home, 2 mobile, 3 e-mail).
QString getImageNameForPhoneTypeString(const QString &label);
QString getImageNameForPhoneType(int type);

} // namespace Utilities
