#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Decodes avatar pictures at the size they are shown, so a large picture costs its header and a
// scaled read rather than its full size in memory.
namespace AvatarImage {

// The side of a list thumbnail.
constexpr int kShownSide = 96;

// The picture's size from its header alone; invalid when the bytes are not a picture.
QSize headerSize(const QByteArray &bytes);

// Null when the bytes do not decode or the picture is larger than largestSide on either side;
// otherwise scaled down to fit kShownSide.
QImage decode(const QByteArray &bytes, int largestSide);

} // namespace AvatarImage
