#include "stats/charthost/ChartHostSession.h"

#include "stats/charts/ChartHostMessage.h"
#include "stats/charts/ChartPage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonValue>

#include <cerrno>

#include <unistd.h>

ChartHostSession::ChartHostSession(ChartPage &page, int output, QObject *parent)
    : QObject(parent)
    , page_(page)
    , output_(output)
    , input_(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&input_, &QSocketNotifier::activated, this, &ChartHostSession::readInput);
    page_.setLoadHandler([this](bool ok) {
        if (ok) {
            send(ChartHostMessage::loaded());
            return;
        }
        send(ChartHostMessage::failed(QStringLiteral("the page failed")));
        QCoreApplication::exit(1);
    });
}

void ChartHostSession::announceWindow(qint64 windowId)
{
    send(ChartHostMessage::window(windowId));
}

void ChartHostSession::readInput()
{
    char buffer[65536];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (got <= 0) {
        // The program closed the page, or ended.
        input_.setEnabled(false);
        QCoreApplication::quit();
        return;
    }
    for (const QByteArray &line : lines_.append(QByteArray(buffer, got))) {
        QString error;
        const std::optional<ChartHostMessage> message = ChartHostMessage::fromLine(line, error);
        if (!message)
            qWarning().noquote() << "A line from the program was ignored:" << error;
        else if (message->kind != ChartHostMessage::Kind::Call)
            qWarning("A line from the program that is no call was ignored");
        else
            run(*message);
    }
}

void ChartHostSession::run(const ChartHostMessage &call)
{
    page_.runFunction(call.function, call.arguments, [this, id = call.id](const QVariant &result) {
        send(ChartHostMessage::result(id, QJsonValue::fromVariant(result)));
    });
}

void ChartHostSession::send(const ChartHostMessage &message)
{
    const QByteArray line = message.toLine();
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t now = ::write(output_, line.constData() + written, static_cast<size_t>(line.size() - written));
        if (now < 0 && errno == EINTR)
            continue;
        if (now < 0) {
            // The program is gone: nobody to draw for.
            QCoreApplication::quit();
            return;
        }
        written += now;
    }
}
