/*
 * Checks that MRXCustomNumberFormatter accepts empty text or an integer with an optional sign and
 * surrounding spaces, and calls its beep callback once per refused text. A parameterised table
 * calls validate directly, twice per text; two further tests attach it to a QLineEdit and type
 * keys.
 */
#include "ui/preferences/MRXCustomNumberFormatter.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct FormatterCase {
    const char *text;
    bool accepted;
};

class NumberFormatter : public ::testing::TestWithParam<FormatterCase> { };

TEST_P(NumberFormatter, AcceptsAnIntegerOrNothingAndBeepsOncePerRefusal)
{
    int beeps = 0;
    MRXCustomNumberFormatter formatter(nullptr, [&] { ++beeps; });
    QString text = QString::fromUtf8(GetParam().text);
    // The cursor sits at the end, as after typing the whole text.
    int position = int(text.size());
    const bool accepted = formatter.validate(text, position) == QValidator::Acceptable;
    EXPECT_EQ(accepted, GetParam().accepted);
    EXPECT_EQ(beeps, accepted ? 0 : 1);
    // Validating the same text again must not beep a second time.
    formatter.validate(text, position);
    EXPECT_EQ(beeps, accepted ? 0 : 1) << "asked again about the same text";
}

// For example " 7 " and "+5" pass, while "1 2", a lone "-" and "1.5" are refused.
INSTANTIATE_TEST_SUITE_P(Table, NumberFormatter,
                         ::testing::Values(FormatterCase{"", true}, FormatterCase{"12", true},
                                           FormatterCase{"-5", true}, FormatterCase{"+5", true},
                                           FormatterCase{" 7 ", true}, FormatterCase{"12a", false},
                                           FormatterCase{"a", false}, FormatterCase{"1 2", false},
                                           FormatterCase{"-", false}, FormatterCase{"1.5", false}));

TEST(NumberFormatterInAField, TypedLettersNeverReachTheField)
{
    int beeps = 0;
    QLineEdit field;
    // Parented to the field, so the field deletes it.
    field.setValidator(new MRXCustomNumberFormatter(&field, [&] { ++beeps; }));
    QTest::keyClicks(&field, "4a2");
    EXPECT_EQ(field.text(), "42");
    EXPECT_EQ(beeps, 1);
}

TEST(NumberFormatterInAField, EveryRefusedKeyBeepsAlsoTheSameKeyAgain)
{
    int beeps = 0;
    QLineEdit field;
    field.setValidator(new MRXCustomNumberFormatter(&field, [&] { ++beeps; }));
    // The three letters are each refused and each beep, the repeated 'a' included: three beeps,
    // and "42" remains.
    for (const char key : {'4', 'a', 'a', 'x', '2'}) {
        QTest::keyClick(&field, key);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(field.text(), "42");
    EXPECT_EQ(beeps, 3);
}

} // namespace
