/*
 * Pins the string helpers with literal inputs and expected outputs: MD5 hex digests, URL encoding,
 * phone-number cleaning, e-mail checking, initials, joining with a space and character removal.
 */
#include "base/StringUtilities.h"

#include <gtest/gtest.h>

using namespace StringUtilities;

TEST(StringUtilities, Md5KnownVectors)
{
    // The last case has a NUL in the middle and expects the same digest as "a", so the text is
    // hashed only up to its first NUL character.
    const std::pair<QString, QString> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {QString::fromUtf8("é"), "66ddcd97cfdeabb2f6fb8a999b4bc76f"},
        {QString("a") + QChar(0) + "b", "0cc175b9c0f1b6a831c399e269772661"},
    };
    for (const auto &[text, digest] : cases)
        EXPECT_EQ(md5(text), digest) << text.toStdString();
}

TEST(StringUtilities, UrlEncodeByteByByte)
{
    // A space becomes +, unreserved characters stay as they are, and each byte of a character's
    // UTF-8 form is percent-encoded, as é becomes %C3%A9.
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {"a b&é", "a+b%26%C3%A9"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"user@example.com", "user%40example.com"},
        {"/?#=+", "%2F%3F%23%3D%2B"},
    };
    for (const auto &[text, encoded] : cases)
        EXPECT_EQ(urlEncode(text), encoded) << text.toStdString();
}

TEST(StringUtilities, PhoneNumberCleaning)
{
    // Digits and the characters +, * and # are kept; everything else, spaces and brackets
    // included, is dropped.
    EXPECT_EQ(phoneNumberByRemovingSpecialCharacters("(030) 123-45 67"), "0301234567");
    EXPECT_EQ(phoneNumberByRemovingSpecialCharacters("+49 *31#"), "+49*31#");
    // Input with nothing left to keep gives a null string, not merely an empty one.
    EXPECT_TRUE(phoneNumberByRemovingSpecialCharacters("call me").isNull());
    EXPECT_TRUE(phoneNumberByRemovingSpecialCharacters("").isNull());
}

TEST(StringUtilities, EmailCheck)
{
    // The part after the last dot needs at least two letters, spaces and an empty local part are
    // refused, and a trailing newline fails, so the whole text must match.
    const std::pair<QString, bool> cases[] = {
        {"ada@example.com", true},    {"a.b+c_d%e-f@mail.example.de", true},
        {"ada@firm.online", true},    {"ada@example", false},
        {"ada example@x.com", false}, {"@example.com", false},
        {"ada@example.c", false},     {"", false},
        {"ada@example.com\n", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(isValidEmail(text), valid) << text.toStdString();
}

TEST(StringUtilities, InitialsCombinationAndRemoval)
{
    // Only the first character is taken, in upper case; a leading space gives an empty result.
    EXPECT_EQ(initialLetters("ada lovelace"), "A");
    EXPECT_EQ(initialLetters(" ada"), "");
    EXPECT_EQ(initialLetters(""), "");
    // A character outside the basic plane, stored as two UTF-16 units, is kept whole.
    EXPECT_EQ(initialLetters(QString::fromUtf8("\U0001D49Cbc")), QString::fromUtf8("\U0001D49C"));
    // combined always puts one space between the parts, even when either part is empty.
    EXPECT_EQ(combined("Ada", {}), "Ada ");
    EXPECT_EQ(combined({}, {}), " ");
    EXPECT_EQ(removingCharacters("a-b c", "- "), "abc");
    EXPECT_EQ(removingCharacters("abc", {}), "");
}

// A part that holds a direction control keeps it to itself in the combined text; other parts are
// joined as they are.
TEST(StringUtilities, CombinedKeepsADirectionControlInsideItsPart)
{
    // In the expected outputs only a part holding a direction control is wrapped in isolate and
    // pop; a part that merely has right-to-left letters is left as it is.
    const QString isolate(QChar(0x2068));
    const QString pop(QChar(0x2069));
    const struct {
        const char *name;
        QString first;
        QString second;
        QString combined;
    } cases[] = {
        {"plain", "Ann", "Dir", "Ann Dir"},
        {"right-to-left letters", QStringLiteral("\u05D0\u05D1"), "Dir", QStringLiteral("\u05D0\u05D1 Dir")},
        {"override", QStringLiteral("Ann \u202Egnp.exe"), "Dir",
         isolate + QStringLiteral("Ann \u202Egnp.exe") + pop + " Dir"},
        {"embedding left open", "Ann", QStringLiteral("\u202BDir"),
         "Ann " + isolate + QStringLiteral("\u202BDir") + pop},
        {"stray pop", QStringLiteral("Ann\u202C"), "Dir", isolate + QStringLiteral("Ann\u202C") + pop + " Dir"},
        {"isolate left open", QStringLiteral("\u2067Ann"), "Dir", isolate + QStringLiteral("\u2067Ann") + pop + " Dir"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(combined(c.first, c.second), c.combined) << c.name;
}
