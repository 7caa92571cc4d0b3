#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QMutex>

// The audio sink pulls from this queue; every tone appended plays after those before it.
class ToneQueueDevice : public QIODevice {
public:
    explicit ToneQueueDevice(QObject *parent = nullptr);

    void append(const QByteArray &samples);
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    mutable QMutex mutex_;
    QByteArray queued_;
};
