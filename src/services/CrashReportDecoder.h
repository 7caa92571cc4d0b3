#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Turns a raw crash report into readable text: each frame is resolved to its
// module and offset (from the load addresses the report holds) and then to a
// function name, file and line with addr2line.
class CrashReportDecoder {
public:
    // module path and offsets in it -> one "function at file:line" per offset
    using Symbolizer = std::function<QStringList(const QString &module, const QList<quint64> &offsets)>;

    CrashReportDecoder();
    explicit CrashReportDecoder(Symbolizer symbolizer);

    // A null text and an error when the bytes are not a crash report.
    QString decode(const QByteArray &raw, QString *error) const;

    // Resolves with the addr2line tool; "??" for what it cannot name.
    static QStringList symbolizeWithAddr2line(const QString &module, const QList<quint64> &offsets);

private:
    Symbolizer symbolizer_;
};
