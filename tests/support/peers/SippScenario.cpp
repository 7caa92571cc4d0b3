#include "support/peers/SippScenario.h"

#include "support/peers/ListeningPort.h"
#include "support/peers/PeerProcess.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

SippScenario::SippScenario(const QString &scenario, int localPort, const QMap<QString, QString> &keys,
                           const QString &remote, const QString &transport)
    : scenario_(scenario)
    , localPort_(localPort)
    , keys_(keys)
    , remote_(remote)
    , transport_(transport)
{
}

SippScenario::~SippScenario()
{
    stop();
}

bool SippScenario::writeScenario() const
{
    QFile source(QStringLiteral(TEST_FIXTURES_DIR "/sipp/") + scenario_);
    QFile target(dir_.filePath(scenario_));
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return false;
    // Filled in before sipp reads the file: it checks status codes while loading.
    QString text = QString::fromUtf8(source.readAll());
    for (auto it = keys_.cbegin(); it != keys_.cend(); ++it)
        text.replace(QLatin1Char('[') + it.key() + QLatin1Char(']'), it.value());
    return target.write(text.toUtf8()) > 0;
}

bool SippScenario::start()
{
    if (!writeScenario())
        return false;
    QStringList arguments{QStringLiteral("-sf"),
                          dir_.filePath(scenario_),
                          QStringLiteral("-t"),
                          transport_,
                          QStringLiteral("-i"),
                          localAddress_,
                          QStringLiteral("-p"),
                          QString::number(localPort_),
                          QStringLiteral("-m"),
                          QStringLiteral("1"),
                          QStringLiteral("-nostdin"),
                          QStringLiteral("-trace_msg"),
                          QStringLiteral("-message_file"),
                          dir_.filePath(QStringLiteral("messages.log")),
                          QStringLiteral("-trace_err"),
                          QStringLiteral("-error_file"),
                          dir_.filePath(QStringLiteral("errors.log"))};
    if (!remote_.isEmpty())
        arguments << remote_;
    process_.setStandardOutputFile(dir_.filePath(QStringLiteral("sipp.out")));
    process_.setStandardErrorFile(dir_.filePath(QStringLiteral("sipp.out")), QIODevice::Append);
    process_.start(QStringLiteral("sipp"), arguments);
    if (!process_.waitForStarted())
        return false;
    return !remote_.isEmpty() || ListeningPort::waitOpen(localPort_, std::chrono::seconds(10), &process_);
}

void SippScenario::stop()
{
    PeerProcess::stop(process_);
}

bool SippScenario::waitForFinished(std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor([this] { return process_.state() == QProcess::NotRunning; }, int(timeout.count()));
}

QList<SippScenario::LoggedMessage> SippScenario::loggedMessages() const
{
    QFile file(dir_.filePath(QStringLiteral("messages.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Each entry starts with a line of dashes ending in "date time.microseconds" and a
    // "... message sent/received" line.
    static const QRegularExpression separator(
        QStringLiteral("-{20,} ?([0-9-]+ [0-9:]+)\\.([0-9]{6})[^\\n]*\\n[^\\n]*(?:sent|received)[^\\n]*\\n"));
    const QString log = QString::fromUtf8(file.readAll());
    QList<QRegularExpressionMatch> entries;
    for (auto match = separator.globalMatch(log); match.hasNext();)
        entries << match.next();
    QList<LoggedMessage> found;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype start = entries[i].capturedEnd();
        const qsizetype end = i + 1 < entries.size() ? entries[i + 1].capturedStart() : log.size();
        const QString text = log.mid(start, end - start).trimmed();
        if (text.isEmpty())
            continue;
        const QDateTime second = QDateTime::fromString(entries[i].captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        found.append({second.toMSecsSinceEpoch() * 1000 + entries[i].captured(2).toLongLong(), text});
    }
    return found;
}

QStringList SippScenario::messages() const
{
    QStringList found;
    for (const LoggedMessage &message : loggedMessages())
        found << message.text;
    return found;
}

QStringList SippScenario::messagesStartingWith(const QString &start) const
{
    QStringList found;
    for (const QString &message : messages())
        if (message.startsWith(start))
            found << message;
    return found;
}

bool SippScenario::waitForMessages(const QString &start, int count, std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor([&] { return messagesStartingWith(start).size() >= count; }, int(timeout.count()));
}
