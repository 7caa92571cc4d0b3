#include "services/AvatarImage.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

QImage flat(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

QImage noise(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator generator(3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, generator.generate());
    return image;
}

} // namespace

// A picture costs at most in proportion to its bytes: a photograph decodes, a flat picture made to
// blow up in memory does not.
TEST(AvatarImage, DecodesAtTheShownSizeWhatIsInProportionToItsBytes)
{
    const struct {
        const char *what;
        QImage image;
        int largestSide;
        QSize decoded;
    } cases[] = {
        {"small picture as it is", flat(38), 8192, {38, 38}},
        {"small flat picture", flat(1024), 8192, {AvatarImage::kShownSide, AvatarImage::kShownSide}},
        {"large photograph scaled", noise(1100), 8192, {AvatarImage::kShownSide, AvatarImage::kShownSide}},
        {"large flat picture refused", flat(1100), 8192, {0, 0}},
        {"beyond the largest side", flat(100), 99, {0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AvatarImage::decode(AvatarImage::pngBytes(c.image), c.largestSide).size(), c.decoded) << c.what;
    EXPECT_TRUE(AvatarImage::decode("not a picture", 8192).isNull());
    EXPECT_TRUE(AvatarImage::decode({}, 8192).isNull());
}
