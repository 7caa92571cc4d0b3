#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The build's install step puts the program, its desktop entry (the handler of "telvooffice:"
// links) and its icon where a desktop finds them.
TEST(Install, ProgramDesktopEntryAndIcon)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    install.start("cmake", {"--install", BUILD_DIR, "--prefix", prefix.path(), "--component", "Unspecified"});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    EXPECT_TRUE(QFile::exists(prefix.filePath("bin/telvo-office")));
    EXPECT_TRUE(QFile::exists(prefix.filePath("share/icons/hicolor/scalable/apps/telvo-office.svg")));
    QFile entry(prefix.filePath("share/applications/telvo-office.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    EXPECT_TRUE(text.contains("\nMimeType=x-scheme-handler/telvooffice;\n"));
    EXPECT_TRUE(text.contains("\nExec=telvo-office %u\n"));
    EXPECT_TRUE(text.contains("\nIcon=telvo-office\n"));
}
