/*
 * Tests the User record: defaults, avatar initials and rendering, and the round trip through
 * UserArchive into a settings file and back. The decode tests feed hand-built CBOR records to
 * User::decode and UserArchive::unarchive to show which keys survive, how wrongly typed values
 * read, how avatars are bounded by AvatarImage::kShownSide and how many records are kept.
 */
#include "services/User.h"
#include "services/AvatarImage.h"
#include "services/Colors.h"
#include "services/UserArchive.h"

#include "support/FuzzSeeds.h"
#include "support/TempDataFolder.h"

#include <QCborArray>
#include <QSettings>
#include <QtConcurrent/QtConcurrent>
#include <gtest/gtest.h>

namespace {

// Colours match when each of the four channels, alpha included, differs by at most 3.
bool nearlyEqual(const QColor &a, const QColor &b)
{
    const int tolerance = 3;
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Converted first so the read does not depend on the image's own format.
QColor cornerColour(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32).pixelColor(0, 0);
}

// Text was painted when some pixel is much lighter than the background in the corner.
bool hasLightText(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // One pixel more than 40 lightness above the corner is enough, so the scan stops at the first.
    const int background = argb.pixelColor(0, 0).lightness();
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (argb.pixelColor(x, y).lightness() > background + 40)
                return true;
    return false;
}

QImage photo()
{
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    return image;
}

} // namespace

TEST(User, NewRecordHasEmptyTextsAndNoFavouriteMark)
{
    const User user;
    for (const QString &text : {user.displayName, user.userName, user.extension, user.userId, user.userEmail,
                                user.callType, user.callTime, user.voicemailNumber}) {
        // These texts must be empty yet not null, while firstName stays null.
        EXPECT_FALSE(text.isNull());
        EXPECT_TRUE(text.isEmpty());
    }
    EXPECT_TRUE(user.firstName.isNull());
    EXPECT_FALSE(user.isFavorite);
    EXPECT_EQ(user.contactSourceType, User::SourceHistory);
}

struct InitialsCase {
    QString firstName;
    QString displayName;
    QString expected;
};

class UserInitials : public ::testing::TestWithParam<InitialsCase> { };

// firstName is used whenever it is non-null, even when empty, so the third row gives no initial;
// the display name is read only for a null firstName, and a leading blank there gives none.
TEST_P(UserInitials, ComeFromFirstNameElseDisplayName)
{
    User user;
    user.firstName = GetParam().firstName;
    user.displayName = GetParam().displayName;
    EXPECT_EQ(user.avatarInitials(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, UserInitials,
                         ::testing::Values(InitialsCase{QString(), "john smith", "J"},
                                           InitialsCase{"anna", "Bob Brown", "A"}, InitialsCase{"", "Bob Brown", ""},
                                           InitialsCase{QString(), " leading blank", ""}));

TEST(User, NullAvatarRendersListInitialsOnAPaletteColour)
{
    User user;
    user.displayName = QStringLiteral("john smith");
    // A null image asks for rendered initials: 38x38, a background from the avatar palette and
    // lighter text.
    user.setAvatarImage(QImage());
    ASSERT_EQ(user.avatarImage.size(), QSize(38, 38));
    const auto &palette = Colors::avatarPalette();
    const QColor corner = cornerColour(user.avatarImage);
    EXPECT_TRUE(std::any_of(palette.begin(), palette.end(), [&](const QColor &c) { return nearlyEqual(c, corner); }));
    EXPECT_TRUE(hasLightText(user.avatarImage));
}

TEST(User, GivenAvatarIsStoredUnchanged)
{
    User user;
    const QImage image = photo();
    user.setAvatarImage(image);
    EXPECT_EQ(user.avatarImage, image);
}

TEST(User, BiggerCallAvatarIsTheSetOneOrFreshInitials)
{
    User user;
    user.displayName = QStringLiteral("Zoe");
    // Without a call image an 84x84 initials picture is rendered but not stored; once one is set,
    // the same image data comes back, as the equal cacheKey shows.
    const QImage rendered = user.getBiggerAvatarImageForCall();
    EXPECT_EQ(rendered.size(), QSize(84, 84));
    EXPECT_TRUE(nearlyEqual(cornerColour(rendered), QColor(253, 182, 13)));
    EXPECT_TRUE(user.avatarImageForCall.isNull());

    user.avatarImageForCall = photo();
    EXPECT_EQ(user.getBiggerAvatarImageForCall().cacheKey(), user.avatarImageForCall.cacheKey());
}

TEST(User, InitialsRenderOffTheGuiThread)
{
    // Renders on a pool thread, so painting initials must not need the GUI thread.
    const QImage image = QtConcurrent::run([] {
                             User user;
                             user.firstName = QStringLiteral("worker");
                             user.setAvatarImage(QImage());
                             return user.avatarImage;
                         }).result();
    EXPECT_EQ(image.size(), QSize(38, 38));
    EXPECT_TRUE(hasLightText(image));
}

class UserArchiveRoundTrip : public ::testing::Test {
protected:
    // Stores the records the way the history does and reads them back through a new settings object.
    QList<UserPtr> roundTrip(const QList<UserPtr> &records)
    {
        const QString file = folder_.filePath(QStringLiteral("archive.ini"));
        {
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue(QStringLiteral("callHistory"), UserArchive::archive(records));
        }
        QSettings reread(file, QSettings::IniFormat);
        QString error;
        const auto result = UserArchive::unarchive(reread.value(QStringLiteral("callHistory")).toByteArray(), &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return result;
    }

    TempDataFolder folder_;
};

TEST_F(UserArchiveRoundTrip, KeepsTheTwelveKeysAndDropsTheRest)
{
    auto user = std::make_shared<User>();
    user->userName = QStringLiteral("jdoe");
    user->displayName = QStringLiteral("John Doe");
    user->firstName = QStringLiteral("John");
    user->lastName = QStringLiteral("Doe");
    user->voicemailNumber = QStringLiteral("*97");
    user->extension = QStringLiteral("1001");
    user->userEmail = QStringLiteral("john@example.test");
    user->callTime = QStringLiteral("05 Mar,09:15AM");
    user->callType = QStringLiteral("missed");
    user->isFavorite = true;
    user->xtraPredefined = true;
    user->userId = QStringLiteral("abc*1");
    user->allContacts = {{QStringLiteral("_$!<Work>!$_"), QStringLiteral("1001")}};
    user->phoneNumbers = {QStringLiteral("1001")};
    user->contactSourceType = User::SourceAddressBook;
    user->avatarImageForCall = photo();
    user->setAvatarImage(photo());

    // The twelve kept keys are checked first, then the dropped ones: first and last name,
    // voicemail number, call avatar and xtraPredefined read back null or false.
    const auto records = roundTrip({user});
    ASSERT_EQ(records.size(), 1);
    const User &back = *records.first();
    EXPECT_EQ(back.userName, "jdoe");
    EXPECT_EQ(back.displayName, "John Doe");
    EXPECT_EQ(back.extension, "1001");
    EXPECT_EQ(back.userEmail, "john@example.test");
    EXPECT_EQ(back.callTime, "05 Mar,09:15AM");
    EXPECT_EQ(back.callType, "missed");
    EXPECT_TRUE(back.isFavorite);
    EXPECT_EQ(back.userId, "abc*1");
    EXPECT_EQ(back.allContacts, user->allContacts);
    EXPECT_EQ(back.phoneNumbers, user->phoneNumbers);
    EXPECT_EQ(back.contactSourceType, User::SourceAddressBook);
    // The decoded avatar may come back in another pixel format, so it is converted before
    // comparing.
    EXPECT_EQ(back.avatarImage.convertToFormat(QImage::Format_ARGB32), photo());

    EXPECT_TRUE(back.firstName.isNull());
    EXPECT_TRUE(back.lastName.isNull());
    EXPECT_TRUE(back.voicemailNumber.isNull());
    EXPECT_TRUE(back.avatarImageForCall.isNull());
    EXPECT_FALSE(back.xtraPredefined);
}

TEST_F(UserArchiveRoundTrip, KeepsOrderAndServerSource)
{
    QList<UserPtr> records;
    for (int i = 0; i < 3; ++i) {
        auto user = std::make_shared<User>();
        user->displayName = QString::number(i);
        user->contactSourceType = User::SourceServer;
        records << user;
    }
    const auto back = roundTrip(records);
    ASSERT_EQ(back.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i]->displayName, QString::number(i));
        EXPECT_EQ(back[i]->contactSourceType, User::SourceServer);
    }
}

TEST(UserArchive, BytesThatDoNotDecodeGiveAnErrorAndNoRecords)
{
    // Each of these inputs must give no records and a non-empty error.
    for (const QByteArray &bytes : {QByteArray("not an archive"), QByteArray(), QByteArray("\xa1\x61", 2),
                                    QByteArray::fromHex("a2677665727369")}) {
        QString error;
        EXPECT_TRUE(UserArchive::unarchive(bytes, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(UserArchive, KeysOfAnotherTypeReadAsNull)
{
    QCborMap record;
    // Wrongly typed values read as null or empty instead of failing the record, and the missing
    // isFavorite reads as false.
    record.insert(QStringLiteral("displayName"), 42);
    record.insert(QStringLiteral("allContacts"), QStringLiteral("not a map"));
    const User user = User::decode(record);
    EXPECT_TRUE(user.displayName.isNull());
    EXPECT_TRUE(user.allContacts.isEmpty());
    EXPECT_FALSE(user.isFavorite);
}

namespace {

QByteArray pngOf(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return AvatarImage::pngBytes(image);
}

QCborMap recordWithAvatar(const QByteArray &png)
{
    QCborMap record;
    record.insert(QStringLiteral("displayName"), QStringLiteral("Ann"));
    record.insert(QStringLiteral("avatarImage"), png);
    return record;
}

} // namespace

// A stored history is outside data: its pictures cost no more than the size they are shown at.
TEST(UserArchive, AvatarsDecodeAtTheShownSizeAndPicturesWeNeverStoreAreDropped)
{
    // 38x38 is kept; 200x100 is scaled to kShownSide wide, keeping its 2:1 ratio; a width over
    // four times kShownSide drops the avatar entirely.
    const struct {
        QSize stored;
        QSize decoded; // 0x0: no avatar
    } cases[] = {{{38, 38}, {38, 38}},
                 {{200, 100}, {AvatarImage::kShownSide, AvatarImage::kShownSide / 2}},
                 {{4 * AvatarImage::kShownSide + 1, 10}, {0, 0}}};
    for (const auto &[stored, decoded] : cases) {
        const User user = User::decode(recordWithAvatar(pngOf(stored)));
        EXPECT_EQ(user.avatarImage.size(), decoded) << stored.width() << "x" << stored.height();
    }
    // Bytes that are not a picture leave the avatar null without failing the record.
    EXPECT_TRUE(User::decode(recordWithAvatar("not a picture")).avatarImage.isNull());
}

TEST(UserArchive, RecordsBeyondTheMaximumAreNotDecoded)
{
    QCborArray root;
    for (int i = 0; i < 30; ++i)
        root.append(recordWithAvatar(pngOf({20, 20})));
    QCborMap document;
    document.insert(QStringLiteral("version"), 1);
    document.insert(QStringLiteral("root"), root);
    QString error;
    // With a limit of 20, thirty stored records give twenty, and dropping the rest is not an
    // error.
    const auto records = UserArchive::unarchive(QCborValue(document).toCbor(), &error, 20);
    EXPECT_EQ(records.size(), 20);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

TEST(UserArchive, FuzzSeedsKeepAtMostTheAskedRecordsWithAvatarsAtTheShownSize)
{
    // A seed may fail to decode; only the record count and avatar sides are checked, whatever the
    // error says.
    forEachFuzzSeed(QStringLiteral("call-history"), [](const QByteArray &seed) {
        QString error;
        const auto records = UserArchive::unarchive(seed, &error, 20);
        EXPECT_LE(records.size(), 20);
        for (const UserPtr &record : records) {
            EXPECT_LE(record->avatarImage.width(), AvatarImage::kShownSide);
            EXPECT_LE(record->avatarImage.height(), AvatarImage::kShownSide);
        }
    });
}
