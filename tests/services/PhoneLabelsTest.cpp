/*
 * Checks the phone label helpers: the fixed order of known labels, the next placeholder label, how
 * labels are shown and which number a one-click call dials.
 */
#include "services/PhoneLabels.h"
#include "base/StringTable.h"

#include <gtest/gtest.h>

TEST(PhoneLabels, OneOrderForEveryList)
{
    // Known labels come first as Work, Home, Mobile, Main, iPhone, then own labels alphabetically.
    const QMap<QString, QString> numbers = {{PhoneLabels::kMobile, "3"}, {"Assistant", "6"}, {PhoneLabels::kMain, "4"},
                                            {PhoneLabels::kHome, "2"},   {"Zoo", "7"},       {PhoneLabels::kWork, "1"},
                                            {PhoneLabels::kIPhone, "5"}};
    QStringList shown;
    for (const auto &[label, number] : PhoneLabels::orderedNumbers(numbers))
        shown << number;
    EXPECT_EQ(shown, (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
}

TEST(PhoneLabels, PlaceholdersTakeTheFirstUnusedOfWorkHomeMobile)
{
    // Only Work, Home and Mobile are candidates: Main changes nothing, and with all three used the
    // result is a null string.
    const struct {
        QStringList used;
        QString expected;
    } cases[] = {
        {{}, PhoneLabels::kWork},
        {{PhoneLabels::kWork}, PhoneLabels::kHome},
        {{PhoneLabels::kHome, PhoneLabels::kMain}, PhoneLabels::kWork},
        {{PhoneLabels::kWork, PhoneLabels::kHome}, PhoneLabels::kMobile},
        {{PhoneLabels::kWork, PhoneLabels::kHome, PhoneLabels::kMobile}, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PhoneLabels::firstUnusedLabel(c.used), c.expected) << c.used.join(',').toStdString();
}

TEST(PhoneLabels, WordsComeFromTheStringTableAndOwnLabelsShowAsWritten)
{
    EXPECT_EQ(PhoneLabels::displayWord(PhoneLabels::kWork), StringTable::text("phone_label_work"));
    EXPECT_TRUE(StringTable::contains("phone_label_mobile"));
    // The wrapping markers are removed around Pager; a plain label, or an unclosed marker, shows
    // exactly as written.
    EXPECT_EQ(PhoneLabels::displayWord("_$!<Pager>!$_"), "Pager");
    EXPECT_EQ(PhoneLabels::displayWord("Assistant"), "Assistant");
    EXPECT_EQ(PhoneLabels::displayWord("_$!<"), "_$!<");
}

TEST(PhoneLabels, AOneClickCallDialsTheFirstNumber)
{
    User speedDial;
    speedDial.phoneNumbers = {"200"};
    speedDial.extension = "999";
    User card;
    card.allContacts = {{PhoneLabels::kMobile, "3"}, {PhoneLabels::kWork, "1"}};
    User bare;
    bare.extension = "42";
    // Listed phone numbers beat the extension; without them contacts go in label order, so Work
    // beats Mobile; the extension comes last.
    EXPECT_EQ(PhoneLabels::firstNumberOf(speedDial), "200");
    EXPECT_EQ(PhoneLabels::firstNumberOf(card), "1");
    EXPECT_EQ(PhoneLabels::firstNumberOf(bare), "42");
}
