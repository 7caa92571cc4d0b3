#include "StdinLineReader.h"

#include <unistd.h>

StdinLineReader::StdinLineReader(QObject *parent)
    : QObject(parent)
    , notifier_(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&notifier_, &QSocketNotifier::activated, this, &StdinLineReader::readAvailable);
}

void StdinLineReader::readAvailable()
{
    char buffer[4096];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
        notifier_.setEnabled(false);
        if (!pending_.isEmpty())
            emit lineRead(QString::fromUtf8(std::exchange(pending_, {})));
        emit endOfInput();
        return;
    }
    pending_.append(buffer, count);
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QByteArray line = pending_.left(end);
        pending_.remove(0, end + 1);
        emit lineRead(QString::fromUtf8(line).trimmed());
    }
}
