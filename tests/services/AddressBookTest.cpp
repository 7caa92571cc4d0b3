/*
 * Reads vCard files into contacts. VCardParser turns file bytes into cards and problem messages,
 * and ContactFactory maps a card's phone types to labels. AddressBookReader reads a folder's files
 * into User objects with avatars. The tests run the reader over fixture files and check the
 * parser's unfolding, unescaping, quoted parameters and version 2.1 decodings. They also check the
 * caps on cards, values, parameters, problems and photo pixels per file, and the phone label
 * table.
 */
#include "services/AddressBookReader.h"
#include "services/AvatarImage.h"
#include "services/ContactFactory.h"
#include "services/VCardParser.h"

#include "base/StringTable.h"
#include "support/CaseName.h"
#include "support/FuzzSeeds.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kFixtures = QStringLiteral(TEST_FIXTURES_DIR "/vcards");

// Linear search by userId; returns nullptr when no contact has that id, which the tests then
// assert against.
UserPtr byId(const QList<UserPtr> &contacts, const QString &id)
{
    for (const UserPtr &contact : contacts)
        if (contact->userId == id)
            return contact;
    return nullptr;
}

// Expected values for one fixture contact, compared field by field with the User the reader made.
struct CardCase {
    QString userId;
    QString displayName;
    QString firstName;
    QString extension;
    QMap<QString, QString> allContacts;
    QString email;
};

} // namespace

TEST(AddressBookReader, ReadsEveryFixtureCard)
{
    const QList<UserPtr> contacts = AddressBookReader::read(kFixtures);
    // Cards without a name are expected to take this text as both display name and first name, as
    // the no-name-1 row shows.
    const QString unknown = StringTable::text(QStringLiteral("unknown"));
    const QList<CardCase> cases = {
        {"org-1", "Acme Plumbing", "Acme Plumbing", "+1 555 0100", {{PhoneLabels::kWork, "+1 555 0100"}}, ""},
        {"no-name-1", unknown, unknown, "1234", {{PhoneLabels::kWork, "1234"}}, ""},
        {"twin-1",
         "Tina Twin",
         "Tina",
         "222",
         {{PhoneLabels::kMobile, "222"}, {PhoneLabels::kHome, "333"}},
         "tina@example.test"},
        {"photo-1", "Paula Pic", "Paula", "4444", {{PhoneLabels::kHome, "4444"}}, ""},
        {"*", "Sam Star", "Sam", "500", {{PhoneLabels::kMobile, "500"}}, ""},
        {"urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1",
         "Mary, Jane O'Brien",
         "Mary, Jane",
         "+1-555-0101",
         {{PhoneLabels::kMain, "+1-555-0101"}, {PhoneLabels::kWork, "+1-555-0102"}},
         ""},
        {"good-1", "Gina Good", "Gina", "777", {{PhoneLabels::kHome, "777"}}, ""},
    };
    EXPECT_EQ(contacts.size(), cases.size()); // the card without a number and the unterminated ones are left out
    for (const CardCase &expected : cases) {
        SCOPED_TRACE(expected.userId.toStdString());
        const UserPtr contact = byId(contacts, expected.userId);
        ASSERT_NE(contact, nullptr);
        EXPECT_EQ(contact->displayName, expected.displayName);
        EXPECT_EQ(contact->firstName, expected.firstName);
        EXPECT_EQ(contact->extension, expected.extension);
        EXPECT_EQ(contact->allContacts, expected.allContacts);
        EXPECT_EQ(contact->userEmail, expected.email);
        // Every contact read from files is tagged as coming from the address book, keeps its
        // numbers only in allContacts and extension, and has an avatar even without a photo.
        EXPECT_EQ(contact->contactSourceType, User::SourceAddressBook);
        EXPECT_TRUE(contact->phoneNumbers.isEmpty());
        EXPECT_FALSE(contact->avatarImage.isNull());
    }
}

TEST(AddressBookReader, PhotoBecomesTheAvatar)
{
    // Not 38x38 initials but the card's own 4x4 red picture.
    const UserPtr contact = byId(AddressBookReader::read(kFixtures), QStringLiteral("photo-1"));
    ASSERT_NE(contact, nullptr);
    ASSERT_EQ(contact->avatarImage.size(), QSize(4, 4));
    EXPECT_EQ(contact->avatarImage.pixelColor(1, 1), QColor(Qt::red));
}

TEST(AddressBookReader, BinaryHugeAndMissingInputGiveWhatCanBeRead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(kFixtures + QStringLiteral("/two_numbers_one_label.vcf"),
                            folder.filePath(QStringLiteral("a.vcf"))));
    QFile binary(folder.filePath(QStringLiteral("binary.vcf")));
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    // 64 KiB of noise from a fixed seed, so every run writes the same bytes.
    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator generator(7);
    for (char &byte : noise)
        byte = static_cast<char>(generator.bounded(256));
    // A card start and a number, followed by noise both inside and after the card.
    binary.write("BEGIN:VCARD\nTEL:1\n" + noise + "\nEND:VCARD\n" + noise);
    binary.close();
    QFile huge(folder.filePath(QStringLiteral("huge.vcf")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the size limit; the other files must still be read around it.
    ASSERT_TRUE(huge.resize(AddressBookReader::kMaximumFileSize + 1));
    huge.close();
    ASSERT_TRUE(QFile::copy(kFixtures + QStringLiteral("/photo.vcf"), folder.filePath(QStringLiteral("z.txt"))));

    const QList<UserPtr> contacts = AddressBookReader::read(folder.path());
    // The good copy is still read next to the binary and huge files.
    EXPECT_NE(byId(contacts, QStringLiteral("twin-1")), nullptr);
    EXPECT_EQ(byId(contacts, QStringLiteral("photo-1")), nullptr); // not a vCard file name
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(AddressBookReader::read(folder.filePath(QStringLiteral("missing"))).isEmpty());
}

TEST(VCardParser, UnfoldsUnescapesAndReadsQuotedParameters)
{
    // A line that starts with a space or tab continues the line before it, and only that first
    // whitespace character is dropped: the FN fold leaves one of its two spaces, which gives "A,
    // B; C\nD".
    const auto result = VCardParser::parse("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\\, B\\;\r\n  C\\nD\r\n"
                                           "N:Fam\\;ily;Gi\r\n\tven;Mid;;\r\nORG:Org\\, Inc;Dept\r\n"
                                           "TEL;TYPE=\"home,voice\";PREF=1:+1 (555) 0100\r\n"
                                           "tel;type=CELL;type=iphone:tel:0200\r\nPHOTO:http://example.test/a.png\r\n"
                                           "EMAIL:x@example.test\r\nEND:VCARD\r\n");
    ASSERT_EQ(result.contacts.size(), 1);
    const VCardContact &card = result.contacts.first();
    EXPECT_EQ(card.formattedName, "A, B; C\nD");
    EXPECT_EQ(card.familyName, "Fam;ily");
    // The tab fold inside the given name joins its two halves into Given.
    EXPECT_EQ(card.givenName, "Given");
    EXPECT_EQ(card.middleName, "Mid");
    EXPECT_EQ(card.organization, "Org, Inc");
    ASSERT_EQ(card.phones.size(), 2);
    // A quoted TYPE value is split on its commas.
    EXPECT_EQ(card.phones[0].types, (QStringList{"home", "voice"}));
    EXPECT_EQ(card.phones[0].number, "+1 (555) 0100");
    // The property name is lower-case and its two TYPE parameters are merged, with CELL lowered;
    // the tel: prefix is dropped from the number.
    EXPECT_EQ(card.phones[1].types, (QStringList{"cell", "iphone"}));
    EXPECT_EQ(card.phones[1].number, "0200");
    EXPECT_TRUE(card.photo.isEmpty()); // links are never fetched
    EXPECT_EQ(card.emails, QStringList{"x@example.test"});
    EXPECT_TRUE(result.problems.isEmpty());
}

TEST(VCardParser, UnterminatedCardsAreDroppedAndReported)
{
    QFile file(kFixtures + QStringLiteral("/malformed.vcf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto result = VCardParser::parse(file.readAll());
    // The malformed fixture holds one good card and two unterminated ones, which give the two
    // problems.
    ASSERT_EQ(result.contacts.size(), 1);
    EXPECT_EQ(result.contacts.first().givenName, "Gina");
    EXPECT_EQ(result.problems.size(), 2);
}

struct DecodingCase {
    const char *what;
    QByteArray line; // one property of a card that also has "TEL:1"
    QString formattedName;
    qsizetype problems;
};

class VCardValueDecoding : public ::testing::TestWithParam<DecodingCase> { };

TEST_P(VCardValueDecoding, QuotedPrintableAndCharsetsOfVersion21)
{
    const auto result
        = VCardParser::parse("BEGIN:VCARD\r\nVERSION:2.1\r\n" + GetParam().line + "\r\nTEL:1\r\nEND:VCARD\r\n");
    ASSERT_EQ(result.contacts.size(), 1);
    EXPECT_EQ(result.contacts.first().formattedName, GetParam().formattedName);
    EXPECT_EQ(result.problems.size(), GetParam().problems) << result.problems.join('\n').toStdString();
}

// Broken escapes are kept as written, and an unknown charset falls back to UTF-8 with one problem.
// A trailing equals sign is a soft line break only under quoted-printable, so in the last case
// TEL:2 stays a line of its own.
INSTANTIATE_TEST_SUITE_P(
    Lines, VCardValueDecoding,
    ::testing::Values(
        DecodingCase{"utf8 quoted printable", "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller", "Müller", 0},
        DecodingCase{"bare encoding and latin1", "FN;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:M=FCller", "Müller", 0},
        DecodingCase{"soft line break", "FN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Hans =\r\nM=C3=BCller",
                     "Hans Müller", 0},
        DecodingCase{"lower-case digits", "FN;ENCODING=quoted-printable:M=c3=bcller", "Müller", 0},
        DecodingCase{"windows 1252", "FN;CHARSET=windows-1252;ENCODING=QUOTED-PRINTABLE:=80 5", "€ 5", 0},
        DecodingCase{"charset of raw bytes", QByteArray("FN;CHARSET=ISO-8859-1:M\xfcller"), "Müller", 0},
        DecodingCase{"broken escapes stay", "FN;ENCODING=QUOTED-PRINTABLE:a=ZZb=3", "a=ZZb=3", 0},
        DecodingCase{"unknown charset read as utf8", "FN;CHARSET=x-no-such-set:Plain", "Plain", 1},
        DecodingCase{"equals sign without quoted printable", "FN:a=\r\nTEL:2", "a=", 0}),
    CaseName());

TEST(VCardParser, Version21TypesWithoutNames)
{
    // Version 2.1 allows types as bare parameters: WORK;VOICE becomes the lower-case types work
    // and voice, and N is decoded like FN.
    const auto result = VCardParser::parse("BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:"
                                           "M=C3=BCller;J=C3=BCrgen;;;\nTEL;WORK;VOICE:0300\nEND:VCARD\n");
    ASSERT_EQ(result.contacts.size(), 1);
    EXPECT_EQ(result.contacts.first().familyName, "Müller");
    EXPECT_EQ(result.contacts.first().givenName, "Jürgen");
    ASSERT_EQ(result.contacts.first().phones.size(), 1);
    EXPECT_EQ(result.contacts.first().phones.first().types, (QStringList{"work", "voice"}));
}

// A file is outside data: what it may cost in cards, values, parameters and log lines is capped.
TEST(VCardParser, CostOfOneFileIsCapped)
{
    QByteArray cards;
    // The loop runs kMaximumCards + 1 times, one card over the cap; that card is dropped with a
    // single problem.
    for (qsizetype i = 0; i <= VCardParser::kMaximumCards; ++i)
        cards += "BEGIN:VCARD\nTEL:1\nEND:VCARD\n";
    const auto many = VCardParser::parse(cards);
    EXPECT_EQ(many.contacts.size(), VCardParser::kMaximumCards);
    EXPECT_EQ(many.problems.size(), 1);

    // 1000 empty parameters and 1000 empty type values surround a,b; the empties are skipped, so
    // only a and b remain.
    QByteArray crowded = "BEGIN:VCARD\nTEL" + QByteArray(1000, ';') + ";TYPE=" + QByteArray(1000, ',') + "a,b" + ":5\n";
    // Each round adds a numbered TEL, an EMAIL and a line without a colon. With the first TEL that
    // makes 3N + 1 numbers against a cap of N, and the broken lines give more problems than the
    // cap allows.
    for (qsizetype i = 0; i < 3 * VCardParser::kMaximumValuesPerCard; ++i)
        crowded += "TEL;" + QByteArray::number(i) + ":" + QByteArray::number(i) + "\nEMAIL:x\nbroken line\n";
    const auto one = VCardParser::parse(crowded + "END:VCARD\n");
    ASSERT_EQ(one.contacts.size(), 1);
    EXPECT_EQ(one.contacts.first().phones.size(), VCardParser::kMaximumValuesPerCard);
    EXPECT_EQ(one.contacts.first().phones.first().types, (QStringList{"a", "b"}));
    EXPECT_EQ(one.contacts.first().emails.size(), VCardParser::kMaximumValuesPerCard);
    // Problems stop at kMaximumProblems, followed by one line saying how many more were left out.
    EXPECT_EQ(one.problems.size(), VCardParser::kMaximumProblems + 1);
    EXPECT_TRUE(one.problems.last().endsWith("more problems left out")) << one.problems.last().toStdString();

    // At exactly the cap nothing is reported; at twice the cap only kMaximumParameterValues types
    // are kept and one problem is reported.
    for (const qsizetype count : {VCardParser::kMaximumParameterValues, 2 * VCardParser::kMaximumParameterValues}) {
        QByteArray parameters = "BEGIN:VCARD\nTEL";
        for (qsizetype i = 0; i < count; ++i)
            parameters += ";T" + QByteArray::number(i);
        const auto capped = VCardParser::parse(parameters + ":7\nEND:VCARD\n");
        ASSERT_EQ(capped.contacts.size(), 1);
        EXPECT_EQ(capped.contacts.first().phones.first().types.size(), VCardParser::kMaximumParameterValues);
        EXPECT_EQ(capped.problems.size(), count > VCardParser::kMaximumParameterValues ? 1 : 0) << count;
    }
}

TEST(VCardParser, FuzzSeedsStayWithinTheCaps)
{
    // Every stored seed must stay within the same caps, with the problem list counting its summary
    // line.
    forEachFuzzSeed(QStringLiteral("vcard"), [](const QByteArray &seed) {
        const auto result = VCardParser::parse(seed);
        EXPECT_LE(result.problems.size(), VCardParser::kMaximumProblems + 1);
        for (const VCardContact &card : result.contacts) {
            EXPECT_LE(card.phones.size(), VCardParser::kMaximumValuesPerCard);
            EXPECT_LE(card.emails.size(), VCardParser::kMaximumValuesPerCard);
            for (const auto &phone : card.phones)
                EXPECT_LE(phone.types.size(), VCardParser::kMaximumParameterValues);
        }
    });
}

TEST(AddressBookReader, PhotosOfOneFileStopAtThePixelBudget)
{
    // A one-bit image of 10000 × 10000 pixels compresses to a small PNG yet counts 100,000,000
    // pixels against the budget.
    QImage picture(10000, 10000, QImage::Format_Mono);
    picture.fill(0);
    const QByteArray png = AvatarImage::pngBytes(picture);
    ASSERT_FALSE(png.isEmpty());
    // The number of such photos the budget holds; the loop writes one card more than that.
    const qsizetype kept = AddressBookReader::kPhotoPixelsPerFile / (10000LL * 10000);
    QByteArray file;
    for (qsizetype i = 0; i <= kept; ++i)
        file += "BEGIN:VCARD\nUID:p" + QByteArray::number(i) + "\nTEL:1\nPHOTO;ENCODING=b:" + png.toBase64()
            + "\nEND:VCARD\n";
    QTemporaryDir folder;
    QFile vcf(folder.filePath(QStringLiteral("big.vcf")));
    ASSERT_TRUE(vcf.open(QIODevice::WriteOnly));
    vcf.write(file);
    vcf.close();

    LogCapture log;
    const QList<UserPtr> contacts = AddressBookReader::read(folder.path());
    // All cards are kept and only one photo is dropped, as the log line says.
    ASSERT_EQ(contacts.size(), kept + 1);
    EXPECT_TRUE(log.contains(QStringLiteral("1 photos left out")));
}

// Phone types and an address book label go in, and the expected label comes out.
struct LabelCase {
    QStringList types;
    QString abLabel;
    QString expected;
};

class PhoneLabelMapping : public ::testing::TestWithParam<LabelCase> { };

TEST_P(PhoneLabelMapping, MapToAddressBookLabels)
{
    EXPECT_EQ(ContactFactory::labelForPhone({GetParam().types, GetParam().abLabel, QStringLiteral("1")}),
              GetParam().expected);
}

// Cell wins over work, and no type or fax both give the same label as work. A label already set on
// the phone is returned unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, PhoneLabelMapping,
    ::testing::Values(LabelCase{{"work", "voice"}, "", "_$!<Work>!$_"}, LabelCase{{"home"}, "", "_$!<Home>!$_"},
                      LabelCase{{"cell"}, "", "_$!<Mobile>!$_"}, LabelCase{{"work", "cell"}, "", "_$!<Mobile>!$_"},
                      LabelCase{{"main"}, "", "_$!<Main>!$_"}, LabelCase{{}, "", "_$!<Work>!$_"},
                      LabelCase{{"fax"}, "", "_$!<Work>!$_"}, LabelCase{{"home"}, "Assistant", "Assistant"}));
