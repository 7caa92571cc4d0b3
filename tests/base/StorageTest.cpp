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

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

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

// A settings file named for the run lies in the run's folder (--data-dir): the folder is the
// user's and keeps its mode, the file and what the program makes are the owner's alone.
TEST(UserDefaultsFile, SettingsFileAndTheFoldersMadeForItAreTheOwnersAlone)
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
    EXPECT_EQ(QFileInfo(folder).permissions(), QFileDevice::Permissions(0x7755)) << "the run's folder is kept";

    const QString fresh = dir.filePath("fresh/nested/settings.ini");
    const mode_t umaskBefore = ::umask(0);
    UserDefaults::useFile(fresh);
    UserDefaults::setValue("Autologin", true);
    const bool synced = UserDefaults::sync();
    ::umask(umaskBefore);
    EXPECT_TRUE(synced);
    EXPECT_EQ(QFileInfo(fresh).permissions() & groupAndOthers(), QFile::Permissions()) << "a new file too";
    for (const char *made : {"fresh", "fresh/nested"})
        EXPECT_EQ(QFileInfo(dir.filePath(made)).permissions() & groupAndOthers(), QFile::Permissions())
            << made << " is made the owner's alone whatever the umask";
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

TEST(AppPaths, FoldersMadeAreTheOwnersAloneAndFoldersFoundKeepTheirMode)
{
    QTemporaryDir dir;
    const QString found = dir.filePath("found");
    ASSERT_TRUE(QDir().mkpath(found));
    ASSERT_TRUE(QFile::setPermissions(found, QFileDevice::Permissions(0x7755)));
    const mode_t umaskBefore = ::umask(0);
    const bool made = AppPaths::ensureFolder(found + "/a/b");
    ::umask(umaskBefore);
    ASSERT_TRUE(made);
    EXPECT_EQ(QFileInfo(found).permissions(), QFileDevice::Permissions(0x7755));
    for (const char *level : {"found/a", "found/a/b"})
        EXPECT_EQ(QFileInfo(dir.filePath(level)).permissions() & groupAndOthers(), QFile::Permissions()) << level;

    // A folder the program keeps for itself is made the owner's alone also when it was open, but
    // never through a link at its name.
    const QString linked = dir.filePath("linked");
    ASSERT_TRUE(QFile::link(found, linked));
    ASSERT_TRUE(AppPaths::ensureOwnFolder(linked));
    EXPECT_EQ(QFileInfo(found).permissions(), QFileDevice::Permissions(0x7755));
    ASSERT_TRUE(AppPaths::ensureOwnFolder(found));
    EXPECT_EQ(QFileInfo(found).permissions() & groupAndOthers(), QFile::Permissions());
}

TEST(AtomicFile, AFileWrittenForTheFirstTimeIsTheOwnersAloneWhateverTheUmask)
{
    QTemporaryDir dir;
    const mode_t umaskBefore = ::umask(0);
    const bool written = AtomicFile::write(dir.filePath("domain.telvooffice"), "example.test");
    ::umask(umaskBefore);
    ASSERT_TRUE(written);
    EXPECT_EQ(QFileInfo(dir.filePath("domain.telvooffice")).permissions() & groupAndOthers(), QFile::Permissions());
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

// Told from the first failure until a write goes through, then told again at the next failure.
TEST(WriteFailureTest, AWriteThatGoesThroughEndsTheTellingAndTheNextFailureIsToldAgain)
{
    QTemporaryDir dir;
    QStringList posted;
    QObject context;
    for (const QString &name : {WriteFailure::kNotificationName, WriteFailure::kWrittenNotificationName})
        NotificationCenter::defaultCenter().addObserver(&context, name,
                                                        [&](const Notification &n) { posted << n.name; });
    const QString blocked = dir.filePath("blocked/file");
    ASSERT_TRUE(QDir().mkpath(blocked));
    EXPECT_FALSE(AtomicFile::write(blocked, "new"));
    EXPECT_TRUE(WriteFailure::isBeingTold());
    EXPECT_TRUE(AtomicFile::write(dir.filePath("favourites"), "saved"));
    EXPECT_FALSE(WriteFailure::isBeingTold());
    EXPECT_TRUE(AtomicFile::write(dir.filePath("favourites"), "saved again"));
    EXPECT_FALSE(AtomicFile::write(blocked, "newer"));
    WriteFailure::dismiss();
    EXPECT_FALSE(WriteFailure::isBeingTold()) << "the user has seen it";
    EXPECT_FALSE(AtomicFile::write(blocked, "newest"));
    EXPECT_EQ(posted,
              QStringList({WriteFailure::kNotificationName, WriteFailure::kWrittenNotificationName,
                           WriteFailure::kNotificationName, WriteFailure::kNotificationName}));
}

namespace {

// Files this process writes may grow to so many bytes only, as on a disk that is full; a write
// beyond fails with EFBIG instead of ending the process. (Only 0 makes every write fail whole:
// QSettings takes a short write for a whole one.)
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &before_); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit before_{};
};

} // namespace

// QSettings keeps its first error for good: the next sync that writes must still be told apart.
TEST(WriteFailureTest, SettingsThatCouldNotBeWrittenAreWrittenAtTheNextSyncThatCan)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    UserDefaults::useFile(file);
    UserDefaults::setValue("Autologin", true);
    ASSERT_TRUE(UserDefaults::sync());
    const QByteArray history(4096, 'h');
    bool synced = true;
    {
        const FileSizeLimit full(0);
        UserDefaults::setValue("callHistory", history);
        synced = UserDefaults::sync();
    }
    EXPECT_FALSE(synced);
    EXPECT_TRUE(WriteFailure::isBeingTold());
    EXPECT_TRUE(UserDefaults::sync()) << "the values kept in memory are written";
    EXPECT_FALSE(WriteFailure::isBeingTold());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains(history));
    EXPECT_TRUE(UserDefaults::sync()) << "nothing left to write";
    UserDefaults::useFile({});
}
