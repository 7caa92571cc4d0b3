#include "services/LogFolderArchive.h"

#include "base/StoredFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace {

QString zipErrorText(zip_t *archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

// The log files and crash reports are a megabyte or so each: a far larger file is not ours.
constexpr qint64 kMaximumEntrySize = 16 * 1024 * 1024;

// Files are read whole and copied into the archive: a log file that grows
// while we zip must not make the archive fail.
bool addFile(zip_t *archive, const QString &entry, const QString &path, QString *error)
{
    QString reason;
    const auto read = StoredFile::read(path, kMaximumEntrySize, &reason);
    if (!read) {
        *error = QStringLiteral("%1: %2").arg(path, reason);
        return false;
    }
    const QByteArray &data = *read;
    void *copy = std::malloc(data.size() > 0 ? data.size() : 1);
    if (!copy) {
        *error = QStringLiteral("out of memory");
        return false;
    }
    std::memcpy(copy, data.constData(), data.size());
    zip_source_t *source = zip_source_buffer(archive, copy, data.size(), 1);
    if (!source) {
        std::free(copy);
        *error = zipErrorText(archive);
        return false;
    }
    if (zip_file_add(archive, entry.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(source);
        *error = zipErrorText(archive);
        return false;
    }
    return true;
}

bool ownerOnlyEmptyFile(const QString &path, QString *error)
{
    QFile::remove(path);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return true;
    *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
}

bool addFolder(zip_t *archive, const QString &entry, QString *error)
{
    if (zip_dir_add(archive, entry.toUtf8().constData(), ZIP_FL_ENC_UTF_8) >= 0)
        return true;
    *error = zipErrorText(archive);
    return false;
}

} // namespace

namespace LogFolderArchive {

bool create(const QString &archivePath, const QString &folder, QString *error)
{
    QString message;
    int code = 0;
    // libzip gives the new archive the mode of the file it replaces: start from an owner-only one.
    if (!ownerOnlyEmptyFile(archivePath, &message)) {
        if (error)
            *error = message;
        return false;
    }
    zip_t *archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        message = QString::fromUtf8(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        if (error)
            *error = message;
        return false;
    }

    const QDir base(folder);
    bool ok = true;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (ok && it.hasNext()) {
        const QString path = it.next();
        const QString entry = base.relativeFilePath(path);
        ok = it.fileInfo().isDir() ? addFolder(archive, entry, &message) : addFile(archive, entry, path, &message);
    }

    if (ok && zip_close(archive) < 0) {
        message = zipErrorText(archive);
        ok = false;
    }
    if (!ok) {
        zip_discard(archive);
        QFile::remove(archivePath);
    }
    if (error)
        *error = message;
    return ok;
}

} // namespace LogFolderArchive
