/*
 * Tests MRXCustomButton's layout and colours. A parameterised suite varies title length, font
 * size, image position and whether there is an image. For each mix, it checks that the size hint
 * and anything larger show the whole title, with the image inside the button and clear of the
 * drawn text, and that a narrower width elides the title. Two more tests cover the above-title
 * split of an 80x100 button, and the checked-state colours including a painted pixel of the layer.
 */
#include "ui/controls/MRXCustomButton.h"
#include "support/CaseName.h"
#include "ui/controls/MonochromeIcon.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <ostream>

namespace {

QIcon anImage()
{
    // A monochrome call-hold icon, used wherever a test needs an image.
    return MonochromeIcon::icon(QStringLiteral("call-hold"), Qt::white, Qt::black);
}

struct TitleCase {
    const char *what;
    const char *title;
    int pointSize;
    MRXCustomButton::ImagePosition position;
    bool withImage;
};

// Lets gtest print a parameter in failure output by its label alone.
void PrintTo(const TitleCase &row, std::ostream *out)
{
    *out << row.what;
}

class CustomButtonTitleTest : public ::testing::TestWithParam<TitleCase> { };

// Given the size it asks for, or any larger one, the button shows its whole title.
TEST_P(CustomButtonTitleTest, IsWholeAtTheSizeItAsksForAndElidedOnlyBelowIt)
{
    MRXCustomButton button;
    QFont font = button.font();
    font.setPointSize(GetParam().pointSize);
    button.setFont(font);
    button.setImagePosition(GetParam().position);
    if (GetParam().withImage) {
        button.setIcon(anImage());
        button.setIconSize(QSize(24, 24));
    }
    button.updateTitle(QString::fromUtf8(GetParam().title));
    // With the minimum hint equal to the hint, a layout cannot squeeze the button below the size
    // that shows the whole title.
    EXPECT_EQ(button.minimumSizeHint(), button.sizeHint());
    // Both the hint and a size 40x20 larger must show the full text.
    for (const QSize &size : {button.sizeHint(), button.sizeHint() + QSize(40, 20)}) {
        button.resize(size);
        EXPECT_EQ(button.visibleTitle(), button.text()) << size.width() << "x" << size.height();
        EXPECT_TRUE(button.rect().contains(button.titleRect()));
        if (GetParam().withImage) {
            EXPECT_TRUE(button.rect().contains(button.imageRect()));
            // The text's bounds are measured as drawn, centred in titleRect with the same font,
            // and must not touch the image.
            EXPECT_FALSE(button.imageRect().intersects(
                QFontMetrics(font).boundingRect(button.titleRect(), Qt::AlignCenter, button.text())))
                << "the image and the title do not overlap";
        }
    }
    // 20 px narrower than the hint is enough to force elision.
    button.resize(button.sizeHint() - QSize(20, 0));
    EXPECT_NE(button.visibleTitle(), button.text()) << "narrower, the title is elided, not cut";
}

INSTANTIATE_TEST_SUITE_P(
    Titles, CustomButtonTitleTest,
    ::testing::Values(TitleCase{"short beside", "Mute", 9, MRXCustomButton::ImagePosition::BeforeTitle, true},
                      TitleCase{"long beside", "Call statistics", 9, MRXCustomButton::ImagePosition::BeforeTitle, true},
                      TitleCase{"large font beside", "Call statistics", 16, MRXCustomButton::ImagePosition::BeforeTitle,
                                true},
                      TitleCase{"no image", "Sign In", 9, MRXCustomButton::ImagePosition::BeforeTitle, false},
                      TitleCase{"above", "Transfer", 9, MRXCustomButton::ImagePosition::AboveTitle, true},
                      TitleCase{"large font above", "Unmute", 16, MRXCustomButton::ImagePosition::AboveTitle, true}),
    CaseName());

TEST(CustomButton, AnImageAboveTheTitleTakesTheTopFourFifthsAndTheTitleTheBottomTwo)
{
    MRXCustomButton button;
    button.setImagePosition(MRXCustomButton::ImagePosition::AboveTitle);
    button.setIcon(anImage());
    button.setIconSize(QSize(20, 20));
    button.resize(80, 100);
    // In a 100 px tall button the title spans rows 60 to 99, which is 40 px, the bottom two
    // fifths.
    EXPECT_EQ(button.titleRect().top(), 60);
    EXPECT_EQ(button.titleRect().bottom(), 99);
    EXPECT_EQ(button.imageRect().size(), QSize(20, 20));
    // The 20x20 image is centred on the 80x80 area at the top, which is four fifths of the height.
    EXPECT_EQ(button.imageRect().center(), QRect(0, 0, 80, 80).center()) << "centred in the top four fifths";
}

TEST(CustomButton, TheLayerAndTitleColoursFollowTheCheckedState)
{
    MRXCustomButton button;
    button.updateTitle(QStringLiteral("Hold"));
    EXPECT_EQ(button.titleColor(), QColor(Qt::white)) << "white until another colour is given";
    // Sets the unchecked background and title colours; setCheckedColors then sets the background
    // and title used while checked.
    button.getButtonWithBackgroundColor(QColor(0x48, 0x48, 0x48), Qt::white);
    button.setCheckedColors(Qt::white, QColor(34, 34, 34));
    // setCheckable must come before setChecked; a button that is not checkable ignores setChecked.
    button.setCheckable(true);
    EXPECT_EQ(button.currentBackgroundColor(), QColor(0x48, 0x48, 0x48));
    button.setChecked(true);
    EXPECT_EQ(button.currentBackgroundColor(), QColor(Qt::white));
    EXPECT_EQ(button.currentTitleColor(), QColor(34, 34, 34));

    button.resize(button.sizeHint());
    const QImage drawn = button.grab().toImage();
    // Sampled at the layer's centre column, two pixels below its top, to stay off the layer's
    // edge.
    EXPECT_EQ(drawn.pixelColor(button.layerRect().center().x(), button.layerRect().top() + 2), QColor(Qt::white))
        << "the layer is painted in the checked colour";
}

} // namespace
