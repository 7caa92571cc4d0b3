#pragma once

#include <QByteArray>
#include <QIODevice>

// Audio samples read over and over from memory, for a sound that loops until its output stops.
class LoopingAudioBuffer : public QIODevice {
    Q_OBJECT
public:
    // frameBytes: the size of one frame, so no read ends inside one.
    LoopingAudioBuffer(QByteArray samples, int frameBytes, QObject *parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    // Starts again at the first sample.
    void restart() { position_ = 0; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QByteArray samples_;
    int frameBytes_;
    qsizetype position_ = 0;
};
