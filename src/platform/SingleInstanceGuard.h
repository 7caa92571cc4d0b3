#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QStringList>

#include <memory>

// One running program per user and data folder. The first process takes a lock and listens
// on a socket only its user can reach; a later one hands its arguments (a "telvooffice://" URL,
// or nothing to ask for the window) to it and exits.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    // The key names the lock and the socket; different data folders get different keys.
    static QString keyForDataFolder(const QString &customDataFolder);

    // wantedFolder empty: $XDG_RUNTIME_DIR when it is safe, else a private folder in the user's cache folder.
    explicit SingleInstanceGuard(const QString &key, const QString &wantedFolder = {}, QObject *parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when this process is the first: it then listens for the others.
    bool becomePrimary(QString *problem = nullptr);
    // False when the folder for the lock and socket was refused: no instance can be told apart.
    bool hasPrivateFolder() const { return !folder_.isEmpty(); }
    // Hands the arguments to the first process; false when none took them in time.
    bool forwardToPrimary(const QStringList &arguments, int timeoutMs = 3000);

    QString socketPath() const;

signals:
    void messageReceived(const QStringList &arguments);

private:
    void readMessage(class QLocalSocket *socket);

    QString folder_;
    QString folderProblem_;
    QString key_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};
