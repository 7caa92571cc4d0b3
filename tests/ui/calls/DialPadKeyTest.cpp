/*
 * Checks each dial-pad key of a standalone DialKeypad. Its text stays the digit it types, while
 * its letters are kept apart and also given to screen readers as the accessible description. The
 * description is empty for keys with no letters.
 */
#include "ui/calls/DialPadKey.h"
#include "support/KeyTags.h"
#include "ui/calls/DialKeypad.h"

#include <QAccessible>

#include <gtest/gtest.h>

TEST(DialPadKeyTest, KeysCarryTheirLettersForEyesAndScreenReaders)
{
    const struct {
        int tag;
        const char *digit;
        const char *letters;
    } cases[] = {{KeyTag1, "1", ""},  {KeyTag2, "2", "ABC"}, {KeyTag7, "7", "PQRS"}, {KeyTag9, "9", "WXYZ"},
                 {KeyTag0, "0", "+"}, {KeyTagStar, "*", ""}, {KeyTagHash, "#", ""}};
    DialKeypad keypad(QStringLiteral("test"));
    for (const auto &c : cases) {
        auto *key = qobject_cast<DialPadKey *>(keypad.keyForTag(c.tag));
        ASSERT_NE(key, nullptr) << c.tag;
        EXPECT_EQ(key->text(), QLatin1String(c.digit)) << "what the key types stays the digit";
        EXPECT_EQ(key->letters(), QLatin1String(c.letters));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(key)->text(QAccessible::Description), QLatin1String(c.letters));
    }
}
