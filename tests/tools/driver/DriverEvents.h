#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QVariantMap>

#include <cstdio>
#include <optional>

// Writes one JSON object per line, each with the milliseconds since the driver started.
class DriverEvents {
public:
    explicit DriverEvents(FILE *out = stdout);

    void ready();
    void connection(const QString &state);
    void registration(const QString &result, int code, const QString &reason);
    void call(const QVariantMap &info);
    void statistics(const QVariantMap &stats);
    void transfer(bool success, int code);
    void voicemail(const std::optional<QString> &count);
    void error(const QString &title, const QString &description, qint64 code);
    void toast(const QString &message, int reconnectDuration);

private:
    void write(const QString &event, QJsonObject fields);

    FILE *out_;
    QElapsedTimer clock_;
};
