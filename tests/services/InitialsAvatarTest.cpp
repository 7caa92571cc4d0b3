#include "services/InitialsAvatar.h"

#include <QFont>

#include <gtest/gtest.h>

namespace {

const QString kReplacement(QChar::ReplacementCharacter);

QFont avatarFont()
{
    QFont font(QStringLiteral("Roboto"));
    font.setWeight(QFont::Light);
    font.setPixelSize(20);
    return font;
}

} // namespace

// A letter shows as itself; one that no installed font draws, or that prints nothing, shows as the
// replacement character rather than an empty box or an empty circle.
TEST(InitialsAvatar, ShowsTheReplacementCharacterForALetterWithoutGlyph)
{
    const struct {
        const char *name;
        QString initials;
        QString shown;
    } cases[] = {
        {"letter", QStringLiteral("A"), QStringLiteral("A")},
        {"accented letter", QStringLiteral("\u00C9"), QStringLiteral("\u00C9")},
        {"none", QString(), QString()},
        {"telephone receiver, in no installed font", QStringLiteral("\U0001F4DE"), kReplacement},
        {"bell", QStringLiteral("\u0007"), kReplacement},
        {"NUL", QString(QChar(0)), kReplacement},
        {"right-to-left override", QStringLiteral("\u202E"), kReplacement},
        {"unassigned", QStringLiteral("\u0378"), kReplacement},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InitialsAvatar::shownInitials(c.initials, avatarFont()), c.shown) << c.name;
}

TEST(InitialsAvatar, PaintsAMissingGlyphAsTheReplacementCharacter)
{
    const QColor background(38, 187, 209);
    for (const auto type : {InitialsAvatar::Type::List, InitialsAvatar::Type::Call}) {
        const int size = type == InitialsAvatar::Type::List ? InitialsAvatar::kListSize : InitialsAvatar::kCallSize;
        EXPECT_EQ(InitialsAvatar::render(QStringLiteral("\U0001F4DE"), size, type, background),
                  InitialsAvatar::render(kReplacement, size, type, background));
    }
}
