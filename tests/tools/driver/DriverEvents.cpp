#include "DriverEvents.h"

#include <QJsonDocument>

DriverEvents::DriverEvents(FILE *out)
    : out_(out)
{
    clock_.start();
}

void DriverEvents::ready()
{
    write("ready", {});
}

void DriverEvents::connection(const QString &state)
{
    write("connection", {{"state", state}});
}

void DriverEvents::registration(const QString &result, int code, const QString &reason)
{
    write("registration", {{"result", result}, {"code", code}, {"reason", reason}});
}

void DriverEvents::call(const QVariantMap &info)
{
    write("call", {{"info", QJsonObject::fromVariantMap(info)}});
}

void DriverEvents::statistics(const QVariantMap &stats)
{
    write("statistics", {{"stats", QJsonObject::fromVariantMap(stats)}});
}

void DriverEvents::transfer(bool success, int code)
{
    write("transfer", {{"success", success}, {"code", code}});
}

void DriverEvents::voicemail(const std::optional<QString> &count)
{
    write("voicemail", {{"count", count ? QJsonValue(*count) : QJsonValue(QJsonValue::Null)}});
}

void DriverEvents::error(const QString &title, const QString &description, qint64 code)
{
    write("error", {{"title", title}, {"description", description}, {"code", code}});
}

void DriverEvents::toast(const QString &message, int reconnectDuration)
{
    write("toast", {{"message", message}, {"reconnectDuration", reconnectDuration}});
}

void DriverEvents::write(const QString &event, QJsonObject fields)
{
    fields.insert("t", clock_.elapsed());
    fields.insert("event", event);
    const QByteArray line = QJsonDocument(fields).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), out_);
    std::fflush(out_);
}
