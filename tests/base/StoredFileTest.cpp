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

constexpr qint64 kLimit = 16;

// Each case makes "file" in a fresh folder; reading it must end at once, with the bytes or a reason.
struct StoredFileCase {
    const char *what;
    std::function<bool(const QDir &)> make;
    std::optional<QByteArray> expected;
    const char *reason; // part of the error when refused
};

void PrintTo(const StoredFileCase &c, std::ostream *out)
{
    *out << c.what;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool makeFifo(const QString &path)
{
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

const QString kName = QStringLiteral("file");

class StoredFileRead : public ::testing::TestWithParam<StoredFileCase> { };

TEST_P(StoredFileRead, EndsAtOnceWithTheBytesOrTheReason)
{
    QTemporaryDir dir;
    const StoredFileCase &c = GetParam();
    ASSERT_TRUE(c.make(QDir(dir.path())));
    QString error;
    const auto bytes = StoredFile::read(dir.filePath(kName), kLimit, &error);
    EXPECT_EQ(bytes, c.expected);
    if (!c.expected) {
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
                           return writeFile(d.filePath("target"), "linked")
                               && QFile::link(d.filePath("target"), d.filePath(kName));
                       },
                       "linked", ""},
        StoredFileCase{"FIFO without a writer", [](const QDir &d) { return makeFifo(d.filePath(kName)); }, std::nullopt,
                       "FIFO"},
        StoredFileCase{"link to a FIFO",
                       [](const QDir &d) {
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
    EXPECT_TRUE(StoredFile::isRegularOrAbsent(dir.filePath("absent"), &error));
    ASSERT_TRUE(writeFile(dir.filePath("regular"), "[General]\n"));
    EXPECT_TRUE(StoredFile::isRegularOrAbsent(dir.filePath("regular"), &error));
    ASSERT_TRUE(makeFifo(dir.filePath("fifo")));
    EXPECT_FALSE(StoredFile::isRegularOrAbsent(dir.filePath("fifo"), &error));
    EXPECT_EQ(error, "a FIFO");
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero")));
    EXPECT_FALSE(StoredFile::isRegularOrAbsent(dir.filePath("zero"), &error));
    EXPECT_EQ(error, "a device");
    EXPECT_FALSE(StoredFile::isRegularOrAbsent(dir.path(), &error));
    EXPECT_EQ(error, "a folder");
}

} // namespace
