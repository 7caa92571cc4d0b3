#pragma once

#include <QString>

// Icon names of the contact rows' numbers.
namespace PhoneLabelIcons {

// By address-book label, or by number type (0 work, 1 home, 2 mobile, 3 e-mail).
QString getImageNameForPhoneTypeString(const QString &label);
QString getImageNameForPhoneType(int type);

} // namespace PhoneLabelIcons
