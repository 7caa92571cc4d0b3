#include "base/AppPaths.h"
#include "base/AtomicFile.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "base/WriteFailure.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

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

namespace {

QFile::Permissions groupAndOthers()
{
    return QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
        | QFile::ExeOther;
}

} // namespace

TEST(UserDefaultsFile, SettingsFileAndItsFolderAreTheOwnersAlone)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("settings");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755)));
    const QString file = QDir(folder).filePath("settings.ini");
    QFile older(file);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("[General]\nAutologin=true\n");
    older.close();
    ASSERT_TRUE(older.setPermissions(QFileDevice::Permissions(0x6644)));

    UserDefaults::useFile(file);
    EXPECT_TRUE(UserDefaults::value("Autologin").toBool()) << "an older file is kept";
    UserDefaults::setValue("callHistory", QByteArray("history"));
    EXPECT_TRUE(UserDefaults::sync());
    EXPECT_EQ(QFileInfo(file).permissions() & groupAndOthers(), QFile::Permissions());
    EXPECT_EQ(QFileInfo(folder).permissions() & groupAndOthers(), QFile::Permissions());

    const QString fresh = dir.filePath("fresh/settings.ini");
    UserDefaults::useFile(fresh);
    UserDefaults::setValue("Autologin", true);
    EXPECT_TRUE(UserDefaults::sync());
    EXPECT_EQ(QFileInfo(fresh).permissions() & groupAndOthers(), QFile::Permissions()) << "a new file too";
    UserDefaults::useFile({});
}

TEST(UserDefaultsFile, SettingsNameThatIsNoFileIsRefusedAndNeverOpened)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    UserDefaults::useFile(file);
    QString problem;
    EXPECT_FALSE(UserDefaults::isUsable(&problem));
    EXPECT_TRUE(problem.contains(file) && problem.contains("FIFO")) << problem.toStdString();
    // Nothing blocks on the FIFO: the values live in memory for this run.
    UserDefaults::setValue("Autologin", true);
    EXPECT_TRUE(UserDefaults::value("Autologin").toBool());
    UserDefaults::sync();
    struct stat info { };
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO is left as it was";
    UserDefaults::useFile({});
}

TEST(WriteFailureTest, FailedWritesKeepTheOldFileAndAreAnnouncedOnce)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("favourites");
    ASSERT_TRUE(AtomicFile::write(file, "kept"));
    int announced = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(&context, WriteFailure::kNotificationName,
                                                    [&](const Notification &) { ++announced; });
    // A folder where the new file's temporary copy would go cannot be written (a full disk fails alike).
    const QString blocked = dir.filePath("blocked/file");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("blocked/file")));
    EXPECT_FALSE(AtomicFile::write(blocked, "new"));
    EXPECT_FALSE(AtomicFile::write(blocked, "newer"));
    EXPECT_EQ(announced, 1);
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "kept");
}
