#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <optional>

// One line between the program and its chart host, a JSON object: the program's calls of the
// page's chart functions, and the host's answers and news of its window and page. Arguments and
// results travel as JSON data, never as script.
struct ChartHostMessage {
    enum class Kind { Call, Result, Window, Loaded, Failed };

    Kind kind = Kind::Loaded;
    // The call a call or result belongs to; the window's native id for Window.
    qint64 id = 0;
    QString function;
    QJsonArray arguments;
    QJsonValue value;
    QString reason;

    static ChartHostMessage call(qint64 id, const QString &function, const QJsonArray &arguments);
    static ChartHostMessage result(qint64 id, const QJsonValue &value);
    static ChartHostMessage window(qint64 windowId);
    static ChartHostMessage loaded();
    static ChartHostMessage failed(const QString &reason);

    // The line, ending in a newline.
    QByteArray toLine() const;
    // Nothing, with the reason in error, when the line is not a whole message.
    static std::optional<ChartHostMessage> fromLine(const QByteArray &line, QString &error);
};
