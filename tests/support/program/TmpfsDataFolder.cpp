#include "support/program/TmpfsDataFolder.h"

#include <QProcess>

namespace TmpfsDataFolder {

namespace {

const QString kFill = QStringLiteral("cat /dev/zero > \"$data/fill\" 2>/dev/null || true; ");

QByteArray runInNamespaceOf(qint64 processId, const QString &script, const QString &argument, bool *ok = nullptr)
{
    QProcess shell;
    shell.start(QStringLiteral("nsenter"),
                {QStringLiteral("-t"), QString::number(processId), QStringLiteral("-m"), QStringLiteral("--"),
                 QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), argument});
    const bool finished = shell.waitForFinished(30000) && shell.exitCode() == 0;
    if (ok)
        *ok = finished;
    return shell.readAllStandardOutput();
}

} // namespace

QStringList command(const QString &dataDir, bool filled)
{
    return {QStringLiteral("unshare"),
            QStringLiteral("-m"),
            QStringLiteral("--"),
            QStringLiteral("sh"),
            QStringLiteral("-c"),
            QStringLiteral("set -e; data=$1; shift; ca=$(cat \"$data/test-ca.pem\"); "
                           "mount -t tmpfs -o size=4m,mode=700 tmpfs \"$data\"; "
                           "printf '%s\\n' \"$ca\" > \"$data/test-ca.pem\"; ")
                + (filled ? kFill : QString()) + QStringLiteral("exec \"$@\""),
            QStringLiteral("sh"),
            dataDir};
}

bool fill(qint64 processId, const QString &dataDir)
{
    bool ok = false;
    runInNamespaceOf(processId, QStringLiteral("data=$1; ") + kFill, dataDir, &ok);
    return ok;
}

bool makeRoom(qint64 processId, const QString &dataDir)
{
    bool ok = false;
    runInNamespaceOf(processId, QStringLiteral("rm -f \"$1/fill\""), dataDir, &ok);
    return ok;
}

QByteArray read(qint64 processId, const QString &path)
{
    return runInNamespaceOf(processId, QStringLiteral("cat \"$1\""), path);
}

} // namespace TmpfsDataFolder
