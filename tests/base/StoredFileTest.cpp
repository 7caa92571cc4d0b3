/*
 * Checks StoredFile's reading, type checks and preparation for writing against real files, FIFOs,
 * device links, folders and links, each made in a fresh temporary folder. The read cases go
 * through one parameterized test that compares the returned bytes with the expected ones, or else
 * looks for a reason in the error text. The prepareForWriting cases also check that a link's
 * target keeps its contents and that an accepted name ends up as a regular file. Every case must
 * return without blocking, since a plain open of a FIFO that has no writer or reader would hang.
 */
#include "base/StoredFile.h"
#include "support/CaseName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

#include <sys/stat.h>

namespace {

// Kept small so the over-limit case needs only 17 bytes; 17 is kLimit + 1, and that number is what
// the refusal must mention.
constexpr qint64 kLimit = 16;

// Each case makes "file" in a fresh folder; reading it must end at once, with the bytes or a reason.
struct StoredFileCase {
    const char *what;
    // Builds the entry named kName, or nothing, inside the given folder; false means setup failed,
    // and the test stops before reading.
    std::function<bool(const QDir &)> make;
    // The bytes the read must return, or nullopt when the read must be refused.
    std::optional<QByteArray> expected;
    const char *reason; // part of the error when refused
};

// Googletest calls PrintTo to show a parameter in failure messages, so each case appears by its
// description rather than as raw bytes.
void PrintTo(const StoredFileCase &c, std::ostream *out)
{
    *out << c.what;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure; for empty bytes write returns 0, which equals the size, so
    // an empty file still counts as made.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool makeFifo(const QString &path)
{
    // Makes a FIFO that only its owner may use; QFile::encodeName gives the path in the local
    // file-name encoding that mkfifo takes.
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

const QString kName = QStringLiteral("file");

class StoredFileRead : public ::testing::TestWithParam<StoredFileCase> { };

TEST_P(StoredFileRead, EndsAtOnceWithTheBytesOrTheReason)
{
    QTemporaryDir dir;
    const StoredFileCase &c = GetParam();
    // ASSERT, so a failed setup ends the test instead of reading a name that was never made.
    ASSERT_TRUE(c.make(QDir(dir.path())));
    QString error;
    const auto bytes = StoredFile::read(dir.filePath(kName), kLimit, &error);
    EXPECT_EQ(bytes, c.expected);
    if (!c.expected) {
        // The reason need only appear somewhere in the error, so the message may hold more; on a
        // mismatch the whole error is printed.
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredFileRead,
    ::testing::Values(
        StoredFileCase{"small file", [](const QDir &d) { return writeFile(d.filePath(kName), "hello"); }, "hello", ""},
        StoredFileCase{"empty file", [](const QDir &d) { return writeFile(d.filePath(kName), ""); }, QByteArray(), ""},
        StoredFileCase{"file of exactly the limit",
                       [](const QDir &d) { return writeFile(d.filePath(kName), QByteArray(kLimit, 'x')); },
                       QByteArray(kLimit, 'x'), ""},
        StoredFileCase{"file one byte over the limit",
                       [](const QDir &d) { return writeFile(d.filePath(kName), QByteArray(kLimit + 1, 'x')); },
                       std::nullopt, "17 bytes"},
        StoredFileCase{"link to a regular file",
                       [](const QDir &d) {
                           // A link to a regular file is followed and yields the target's bytes.
                           return writeFile(d.filePath("target"), "linked")
                               && QFile::link(d.filePath("target"), d.filePath(kName));
                       },
                       "linked", ""},
        StoredFileCase{"FIFO without a writer", [](const QDir &d) { return makeFifo(d.filePath(kName)); }, std::nullopt,
                       "FIFO"},
        StoredFileCase{"link to a FIFO",
                       [](const QDir &d) {
                           // The link is followed, so a link to a FIFO must be refused just like
                           // the FIFO itself.
                           return makeFifo(d.filePath("pipe")) && QFile::link(d.filePath("pipe"), d.filePath(kName));
                       },
                       std::nullopt, "FIFO"},
        StoredFileCase{"link to /dev/zero", [](const QDir &d) { return QFile::link("/dev/zero", d.filePath(kName)); },
                       std::nullopt, "device"},
        StoredFileCase{"link to /dev/null", [](const QDir &d) { return QFile::link("/dev/null", d.filePath(kName)); },
                       std::nullopt, "device"},
        StoredFileCase{"folder", [](const QDir &d) { return d.mkdir(kName); }, std::nullopt, "folder"},
        StoredFileCase{"missing file", [](const QDir &) { return true; }, std::nullopt, "No such file"},
        StoredFileCase{"dangling link",
                       [](const QDir &d) { return QFile::link(d.filePath("gone"), d.filePath(kName)); }, std::nullopt,
                       "No such file"}),
    CaseName());

TEST(StoredFile, SettingsLikeFilesMayBeAbsentOrRegularOnly)
{
    QTemporaryDir dir;
    QString error;
    // A name that does not exist passes; only an existing entry of the wrong kind is refused, and
    // the error then names that kind.
    EXPECT_TRUE(StoredFile::isRegularOrAbsent(dir.filePath("absent"), &error));
    ASSERT_TRUE(writeFile(dir.filePath("regular"), "[General]\n"));
    EXPECT_TRUE(StoredFile::isRegularOrAbsent(dir.filePath("regular"), &error));
    ASSERT_TRUE(makeFifo(dir.filePath("fifo")));
    EXPECT_FALSE(StoredFile::isRegularOrAbsent(dir.filePath("fifo"), &error));
    EXPECT_EQ(error, "a FIFO");
    // /dev/zero is reached through a link, so by default the check judges what the link points to.
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero")));
    EXPECT_FALSE(StoredFile::isRegularOrAbsent(dir.filePath("zero"), &error));
    EXPECT_EQ(error, "a device");
    // The temporary folder itself serves as the folder case.
    EXPECT_FALSE(StoredFile::isRegularOrAbsent(dir.path(), &error));
    EXPECT_EQ(error, "a folder");

    // A lock file is read by its library: the name itself must be a regular file or free.
    ASSERT_TRUE(QFile::link(dir.filePath("regular"), dir.filePath("link")));
    // By default the link is followed to a regular file and accepted; Links::Refuse judges the
    // name itself, so the same link is refused.
    EXPECT_TRUE(StoredFile::isRegularOrAbsent(dir.filePath("link"), &error));
    EXPECT_FALSE(StoredFile::isRegularOrAbsent(dir.filePath("link"), &error, StoredFile::Links::Refuse));
    EXPECT_EQ(error, "a link");
    // Refuse still accepts a plain regular file and an absent name.
    EXPECT_TRUE(StoredFile::isRegularOrAbsent(dir.filePath("regular"), &error, StoredFile::Links::Refuse));
    EXPECT_TRUE(StoredFile::isRegularOrAbsent(dir.filePath("absent"), &error, StoredFile::Links::Refuse));
}

// Each case makes "file" in a fresh folder, or nothing; preparing it for a library that then
// writes it must end at once, never writing through a link or changing what is there.
struct PreparedFileCase {
    const char *what;
    std::function<bool(const QDir &)> make;
    const char *reason; // the error when refused, empty when the name may be written
};

void PrintTo(const PreparedFileCase &c, std::ostream *out)
{
    *out << c.what;
}

class StoredFilePrepareForWriting : public ::testing::TestWithParam<PreparedFileCase> { };

TEST_P(StoredFilePrepareForWriting, EndsAtOnceAndNeverWritesThroughALink)
{
    QTemporaryDir dir;
    const PreparedFileCase &c = GetParam();
    ASSERT_TRUE(writeFile(dir.filePath("target"), "kept"));
    ASSERT_TRUE(c.make(QDir(dir.path())));
    QString error;
    // The result must be true exactly when no reason is expected, and in that case the error must
    // stay empty.
    EXPECT_EQ(StoredFile::prepareForWriting(dir.filePath(kName), &error), QLatin1String(c.reason).isEmpty());
    EXPECT_EQ(error, QLatin1String(c.reason));
    // Several cases link kName to target, so its unchanged contents show that preparing a name
    // neither truncates nor writes through a link.
    EXPECT_EQ(StoredFile::read(dir.filePath("target"), kLimit), QByteArray("kept"));
    if (QLatin1String(c.reason).isEmpty()) {
        struct stat info { };
        // lstat rather than stat, so an accepted name must itself be a regular file, not a link to
        // one; in the missing case the file must have been created.
        ASSERT_EQ(::lstat(QFile::encodeName(dir.filePath(kName)).constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredFilePrepareForWriting,
    ::testing::Values(
        PreparedFileCase{"missing file", [](const QDir &) { return true; }, ""},
        PreparedFileCase{"regular file", [](const QDir &d) { return writeFile(d.filePath(kName), "lines"); }, ""},
        PreparedFileCase{"FIFO without a reader", [](const QDir &d) { return makeFifo(d.filePath(kName)); }, "a FIFO"},
        PreparedFileCase{"link to a regular file",
                         [](const QDir &d) { return QFile::link(d.filePath("target"), d.filePath(kName)); }, "a link"},
        PreparedFileCase{"dangling link",
                         [](const QDir &d) { return QFile::link(d.filePath("gone"), d.filePath(kName)); }, "a link"},
        PreparedFileCase{"link to /dev/null", [](const QDir &d) { return QFile::link("/dev/null", d.filePath(kName)); },
                         "a link"},
        PreparedFileCase{"folder", [](const QDir &d) { return d.mkdir(kName); }, "a folder"}),
    CaseName());

} // namespace

TEST(StoredFile, AFileMadeForWritingIsTheOwnersAloneWhateverTheUmask)
{
    QTemporaryDir dir;
    // With the umask at 0, any permission bits taken away must come from prepareForWriting; the
    // umask is restored before the ASSERT, which would otherwise return with it still 0.
    const mode_t umaskBefore = ::umask(0);
    const bool prepared = StoredFile::prepareForWriting(dir.filePath(kName));
    ::umask(umaskBefore);
    ASSERT_TRUE(prepared);
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(kName)).constData(), &info), 0);
    // Masking with 07777 also keeps the setuid, setgid and sticky bits, so the file must be
    // exactly read and write for its owner.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}
