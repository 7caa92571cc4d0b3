#include "services/Colors.h"

#include <gtest/gtest.h>

struct HexCase {
    const char *text;
    QColor expected; // invalid: no colour
};

class ColorWithHexString : public ::testing::TestWithParam<HexCase> { };

TEST_P(ColorWithHexString, ReadsDigitsAsAarrggbb)
{
    const QColor color = Colors::colorWithHexString(QString::fromLatin1(GetParam().text));
    EXPECT_EQ(color.isValid(), GetParam().expected.isValid());
    if (GetParam().expected.isValid()) {
        EXPECT_EQ(color.rgba(), GetParam().expected.rgba());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ColorWithHexString,
                         ::testing::Values(HexCase{"F2F2F2", QColor(242, 242, 242, 255)},
                                           HexCase{"#F2F2F2", QColor(242, 242, 242, 255)},
                                           HexCase{"fff", QColor(255, 255, 255, 255)},
                                           HexCase{"80FF0000", QColor(255, 0, 0, 128)},
                                           HexCase{"3C5064", QColor(0x3C, 0x50, 0x64)}, HexCase{"FFFFF", QColor()},
                                           HexCase{"", QColor()}, HexCase{"F2F2F2zz", QColor()}));

TEST(AvatarPalette, PicksOnlyPaletteColours)
{
    const auto &palette = Colors::avatarPalette();
    EXPECT_NEAR(palette[2].alphaF(), 0.7f, 0.001f);
    EXPECT_EQ(palette[5].red(), 137);
    for (int i = 0; i < 50; ++i)
        EXPECT_NE(std::find(palette.begin(), palette.end(), Colors::colorForAvatar()), palette.end());
}
