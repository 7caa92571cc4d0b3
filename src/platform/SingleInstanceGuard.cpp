#include "platform/SingleInstanceGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kMaximumMessageSize = 64 * 1024;
const QByteArray kAcknowledgement = "ok\n";

// A folder only this user can enter, never a link planted by someone else.
bool isPrivateFolder(const QString &path)
{
    struct stat info { };
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// The wanted folder, else $XDG_RUNTIME_DIR, else a folder of ours in the user's cache folder:
// unlike the shared temporary folder, no other user can make that name first.
QString runtimeFolder(const QString &wanted)
{
    if (!wanted.isEmpty())
        return wanted;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QDir().mkpath(cache);
    const QString own = QDir(cache).filePath(QStringLiteral("telvo-office"));
    mkdir(QFile::encodeName(own).constData(), 0700);
    return own;
}

} // namespace

QString SingleInstanceGuard::keyForDataFolder(const QString &customDataFolder)
{
    if (customDataFolder.isEmpty())
        return QStringLiteral("telvo-office");
    const QByteArray digest
        = QCryptographicHash::hash(QFileInfo(customDataFolder).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("telvo-office-%1").arg(QString::fromLatin1(digest.toHex().left(16)));
}

SingleInstanceGuard::SingleInstanceGuard(const QString &key, const QString &wantedFolder, QObject *parent)
    : QObject(parent)
    , folder_(runtimeFolder(wantedFolder))
    , key_(key)
{
    if (!isPrivateFolder(folder_)) {
        folderProblem_ = QStringLiteral("the folder %1 is not this user's private folder (a folder owned by this "
                                        "user that only this user may enter, not a link)")
                             .arg(folder_);
        folder_.clear();
    }
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
            // A peer that never finishes its message is dropped.
            QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        }
    });
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

QString SingleInstanceGuard::socketPath() const
{
    return QDir(folder_).filePath(key_ + QStringLiteral(".socket"));
}

bool SingleInstanceGuard::becomePrimary(QString *problem)
{
    if (folder_.isEmpty()) {
        if (problem)
            *problem = folderProblem_;
        return false;
    }
    lock_ = std::make_unique<QLockFile>(QDir(folder_).filePath(key_ + QStringLiteral(".lock")));
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return false;
    }
    // The lock is ours, so a socket file left here belongs to a process that is gone.
    QLocalServer::removeServer(socketPath());
    if (!server_.listen(socketPath())) {
        if (problem)
            *problem = server_.errorString();
        return true;
    }
    return true;
}

bool SingleInstanceGuard::forwardToPrimary(const QStringList &arguments, int timeoutMs)
{
    if (folder_.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (socket.bytesAvailable() < kAcknowledgement.size()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readAll().startsWith(kAcknowledgement);
}

void SingleInstanceGuard::readMessage(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaximumMessageSize)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kMaximumMessageSize);
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isArray()) {
        socket->abort();
        return;
    }
    QStringList arguments;
    for (const QJsonValue &value : document.array())
        arguments << value.toString();
    socket->write(kAcknowledgement);
    socket->flush();
    socket->disconnectFromServer();
    emit messageReceived(arguments);
}
