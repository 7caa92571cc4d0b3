#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Decodes avatar pictures at the size they are shown, so a large picture costs its header and a
// scaled read rather than its full size in memory.
namespace AvatarImage {

// The side of a list thumbnail.
constexpr int kShownSide = 96;

// The stored form of an avatar: PNG bytes, empty for a null image.
QByteArray pngBytes(const QImage &image);

// The picture's size from its header alone; invalid when the bytes are not a picture.
QSize headerSize(const QByteArray &bytes);

// Pictures of this many pixels always decode; a larger one only while its pixels stay in
// proportion to its bytes (a photograph has a few pixels per byte, a flat picture made to
// blow up in memory thousands).
constexpr qint64 kPixelsAlwaysDecoded = 1024 * 1024;
constexpr qint64 kPixelsPerByte = 100;

// Null when the bytes do not decode, the picture is larger than largestSide on either side or
// out of proportion to its bytes; otherwise scaled down to fit kShownSide.
QImage decode(const QByteArray &bytes, int largestSide);

} // namespace AvatarImage
