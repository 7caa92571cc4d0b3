#pragma once

#include <QObject>
#include <QSocketNotifier>

// Hands over standard input line by line from the event loop, so commands never block events.
class StdinLineReader : public QObject {
    Q_OBJECT
public:
    explicit StdinLineReader(QObject *parent = nullptr);

signals:
    void lineRead(const QString &line);
    void endOfInput();

private:
    void readAvailable();

    QSocketNotifier notifier_;
    QByteArray pending_;
};
