/*
 * Checks sample keypad tags: 1000 to 1009 give digits, 1010 star, 1011 hash, and 999, 1012 and -1
 * give nothing.
 */
#include "ui/calls/KeypadCharacters.h"

#include <gtest/gtest.h>

TEST(KeypadCharacters, KeypadTags)
{
    const std::pair<int, QString> cases[]
        = {{999, ""}, {1000, "0"}, {1005, "5"}, {1009, "9"}, {1010, "*"}, {1011, "#"}, {1012, ""}, {-1, ""}};
    for (const auto &[tag, expected] : cases)
        EXPECT_EQ(KeypadCharacters::getEquivalentCharacterFor(tag), expected) << tag;
}
