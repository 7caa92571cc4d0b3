#pragma once

#include <QColor>
#include <QString>

#include <array>

// The colour helpers the records and screens share.
namespace Colors {

// "F2F2F2", "#F2F2F2", "fff" (each digit doubled) or "80FF0000" (AARRGGBB).
// Everything up to the last non-hexadecimal character is dropped first;
// any other length gives an invalid colour.
QColor colorWithHexString(const QString &text);

// The six background colours of initials avatars, in palette order.
const std::array<QColor, 6> &avatarPalette();

// One palette colour, picked at random.
QColor colorForAvatar();

// The fixed background of the larger call-screen avatar.
QColor callAvatarColor();

} // namespace Colors
