#include "support/StoppedKeyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <csignal>

StoppedKeyring::StoppedKeyring(std::optional<std::chrono::milliseconds> resumeAfter)
    : pid_(QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("org.freedesktop.secrets")))
{
    if (pid_ <= 0)
        return;
    stopped_ = ::kill(pid_t(pid_), SIGSTOP) == 0;
    if (!resumeAfter)
        return;
    resumeTimer_.setSingleShot(true);
    QObject::connect(&resumeTimer_, &QTimer::timeout, [this] { resume(); });
    resumeTimer_.start(*resumeAfter);
}

StoppedKeyring::~StoppedKeyring()
{
    resume();
}

void StoppedKeyring::resume()
{
    resumeTimer_.stop();
    if (std::exchange(stopped_, false))
        ::kill(pid_t(pid_), SIGCONT);
}
