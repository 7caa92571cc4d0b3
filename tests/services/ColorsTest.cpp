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

// WCAG 2's ratio, and a named colour made readable: unchanged when it reads, otherwise the nearest
// shade of it that does, darker on a light background and lighter on a dark one.
TEST(ReadableColors, ReachTheReadableContrastWithTheNearestShade)
{
    EXPECT_NEAR(Colors::contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(Colors::contrastRatio(Qt::white, Qt::white), 1.0, 0.01);
    const struct {
        const char *name;
        QColor color;
        QColor background;
        bool unchanged;
    } cases[] = {
        {"light grey on the tab strip", Qt::lightGray, QColor(249, 249, 249), false},
        {"system grey on a row", Qt::gray, Qt::white, false},
        {"dark grey on the dark call screen", Qt::darkGray, QColor(34, 34, 34), false},
        {"near-black on white", QColor(1, 1, 1), Qt::white, true},
        {"outgoing blue on white", QColor(21, 150, 241), Qt::white, false},
    };
    for (const auto &c : cases) {
        const QColor readable = Colors::readableOn(c.color, c.background);
        EXPECT_GE(Colors::contrastRatio(readable, c.background), Colors::kReadableContrast) << c.name;
        EXPECT_EQ(readable == c.color, c.unchanged) << c.name;
        // The nearest: one step of lightness back towards the colour no longer reads.
        if (!c.unchanged) {
            QColor closer = readable.toHsl();
            const int back = c.background.lightness() > 128 ? 1 : -1;
            closer.setHsl(closer.hslHue(), closer.hslSaturation(), closer.lightness() + back);
            EXPECT_LT(Colors::contrastRatio(closer, c.background), Colors::kReadableContrast) << c.name;
            EXPECT_EQ(readable.toHsl().hslHue(), c.color.toHsl().hslHue()) << c.name << " keeps its hue";
        }
    }
}
