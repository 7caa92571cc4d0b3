#include "services/AvatarImage.h"

#include <QBuffer>
#include <QImageReader>

namespace AvatarImage {

QByteArray pngBytes(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QSize headerSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    return QImageReader(&buffer).size();
}

QImage decode(const QByteArray &bytes, int largestSide)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > largestSide || size.height() > largestSide)
        return {};
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > kPixelsAlwaysDecoded && pixels > kPixelsPerByte * bytes.size())
        return {};
    if (size.width() > kShownSide || size.height() > kShownSide)
        reader.setScaledSize(size.scaled(kShownSide, kShownSide, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace AvatarImage
