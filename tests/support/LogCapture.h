#pragma once

#include "base/Log.h"

#include <QMutex>
#include <QStringList>

// Collects every application log line and every console line (qInfo and friends)
// while it lives.
class LogCapture : public LogSink {
public:
    LogCapture();
    ~LogCapture() override;

    void write(const LogMessage &message) override;

    QStringList lines() const;
    bool contains(const QString &text) const;

private:
    static void consoleHandler(QtMsgType type, const QMessageLogContext &context, const QString &text);
    void append(const QString &line);

    mutable QMutex mutex_;
    QStringList lines_;
    QtMessageHandler previousHandler_ = nullptr;
};
