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

// The least contrast a text needs against its background (WCAG 2, level AA).
inline constexpr double kReadableContrast = 4.5;

// The WCAG 2 contrast ratio of two opaque colours, from 1 to 21.
double contrastRatio(const QColor &first, const QColor &second);

// The colour as text on that background: unchanged when it reads there, otherwise the nearest colour
// of its hue that does, darkened on a light background and lightened on a dark one. What a named
// system colour ("light grey", "gray") becomes in a text or behind a white one. Opaque.
QColor readableOn(const QColor &color, const QColor &background);

} // namespace Colors
