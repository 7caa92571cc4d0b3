#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Turns a raw crash report into readable text: each frame is resolved to its
// module and offset (from the load addresses the report holds) and then to a
// function name, file and line by one symbolizer run for the whole report.
class CrashReportDecoder {
public:
    // What one report may cost: the handler writes no more frames than this, and its module
    // lines fit in 64 KiB; a report with more is not the handler's, and the rest is left out.
    static constexpr qsizetype kMaximumFrames = 128;
    static constexpr qsizetype kMaximumModules = 2048;

    struct CodeLocation {
        QString module;
        quint64 offset = 0;
    };
    // One "function at file:line" per location, in their order.
    using Symbolizer = std::function<QStringList(const QList<CodeLocation> &locations)>;

    CrashReportDecoder();
    explicit CrashReportDecoder(Symbolizer symbolizer);

    // A null text and an error when the bytes are not a crash report.
    QString decode(const QByteArray &raw, QString *error) const;

    // Resolves with the llvm-symbolizer tool, started once; "??" for what it cannot name.
    static QStringList symbolizeWithLlvmSymbolizer(const QList<CodeLocation> &locations);

private:
    Symbolizer symbolizer_;
};
