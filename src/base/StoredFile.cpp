#include "base/StoredFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISLNK(mode))
        return QStringLiteral("a link");
    return QStringLiteral("not a regular file");
}

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

std::optional<QByteArray> refuse(QString *error, const QString &reason)
{
    fail(error, reason);
    return std::nullopt;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

namespace StoredFile {

std::optional<QByteArray> read(const QString &path, qint64 maxBytes, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    // Checked before opening, so no device is ever opened; checked again on what was opened,
    // in case the name changed in between. O_NONBLOCK keeps a FIFO from holding the open.
    if (::stat(name.constData(), &info) != 0)
        return refuse(error, systemError(errno));
    if (!S_ISREG(info.st_mode))
        return refuse(error, kindOf(info.st_mode));
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return refuse(error, systemError(errno));
    if (::fstat(file.get(), &info) != 0)
        return refuse(error, systemError(errno));
    if (!S_ISREG(info.st_mode))
        return refuse(error, kindOf(info.st_mode));
    const auto tooLong = [&](qint64 size) {
        return refuse(error, QStringLiteral("%1 bytes is more than the %2 allowed").arg(size).arg(maxBytes));
    };
    if (info.st_size > maxBytes)
        return tooLong(info.st_size);
    // One byte more than allowed tells a file that grew since the check.
    QByteArray data(qsizetype(qMin<qint64>(info.st_size, maxBytes) + 1), Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size()) {
            if (filled > maxBytes)
                return tooLong(filled);
            data.resize(qMin<qint64>(qint64(filled) * 2, maxBytes + 1));
        }
        const ssize_t count = ::read(file.get(), data.data() + filled, size_t(data.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return refuse(error, systemError(errno));
        if (count == 0)
            break;
        filled += count;
    }
    data.truncate(filled);
    return data;
}

bool isRegularOrAbsent(const QString &path, QString *error, Links links)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    const int found = links == Links::Follow ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info);
    if (found != 0)
        return errno == ENOENT || fail(error, systemError(errno));
    if (!S_ISREG(info.st_mode))
        return fail(error, kindOf(info.st_mode));
    if (::access(name.constData(), R_OK) != 0)
        return fail(error, systemError(errno));
    return true;
}

bool prepareForWriting(const QString &path, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    // Checked before opening, so no device is ever opened; O_NOFOLLOW and O_NONBLOCK hold if the
    // name changes in between.
    if (::lstat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return fail(error, kindOf(info.st_mode));
    const Descriptor file(
        ::open(name.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600));
    if (file.get() < 0)
        return fail(error, systemError(errno));
    if (::fstat(file.get(), &info) != 0)
        return fail(error, systemError(errno));
    if (!S_ISREG(info.st_mode))
        return fail(error, kindOf(info.st_mode));
    return true;
}

} // namespace StoredFile
