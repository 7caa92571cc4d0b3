#include "base/AppPaths.h"
#include "base/AtomicFile.h"
#include "base/UserDefaults.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(AtomicFile, WritesWholeFilesAndOwnerOnlyWhenAsked)
{
    QTemporaryDir dir;
    const QString shared = dir.filePath("domain.telvooffice");
    const QString secret = dir.filePath(".telvooffice.dat");
    ASSERT_TRUE(AtomicFile::write(shared, "first"));
    ASSERT_TRUE(AtomicFile::write(shared, "second"));
    ASSERT_TRUE(AtomicFile::write(secret, "account", AtomicFile::Access::OwnerOnly));

    QFile file(shared);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "second");
    EXPECT_EQ(QFile(secret).permissions()
                  & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";

    QString error;
    EXPECT_FALSE(AtomicFile::write(dir.filePath("missing/folder/file"), "x", AtomicFile::Access::Default, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(AppPaths, RunFolderHoldsDataAndSettings)
{
    TempDataFolder data;
    EXPECT_EQ(AppPaths::dataFolder(), data.path());
    EXPECT_EQ(AppPaths::dataFile(".zone.telvooffice"), data.filePath(".zone.telvooffice"));

    UserDefaults::setValue("Autologin", true);
    UserDefaults::sync();
    EXPECT_TRUE(QFile::exists(data.filePath("settings.ini")));
    EXPECT_TRUE(UserDefaults::contains("Autologin"));
    UserDefaults::remove("Autologin");
    EXPECT_FALSE(UserDefaults::contains("Autologin"));
}

TEST(AppPaths, DataFolderIsCreatedOnFirstUse)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("nested/Telvo Office");
    AppPaths::setDataFolder(folder);
    EXPECT_EQ(AppPaths::dataFolder(), folder);
    EXPECT_TRUE(QDir(folder).exists());
    AppPaths::setDataFolder({});
}
