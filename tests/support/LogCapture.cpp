#include "support/LogCapture.h"

namespace {

LogCapture *active = nullptr;

} // namespace

LogCapture::LogCapture()
{
    active = this;
    Log::setSink(this);
    previousHandler_ = qInstallMessageHandler(&LogCapture::consoleHandler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previousHandler_);
    Log::setSink(nullptr);
    active = nullptr;
}

void LogCapture::write(const LogMessage &message)
{
    append(message.text);
}

void LogCapture::consoleHandler(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (active)
        active->append(text);
}

void LogCapture::append(const QString &line)
{
    QMutexLocker lock(&mutex_);
    lines_.append(line);
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&mutex_);
    return lines_;
}

bool LogCapture::contains(const QString &text) const
{
    const QStringList all = lines();
    return std::any_of(all.begin(), all.end(), [&](const QString &line) { return line.contains(text); });
}
