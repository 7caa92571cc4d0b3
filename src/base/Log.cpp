#include "base/Log.h"

#include <QDateTime>

namespace {

std::atomic<LogSink *> &sinkStorage()
{
    static std::atomic<LogSink *> sink{nullptr};
    return sink;
}

} // namespace

namespace Log {

void setSink(LogSink *sink)
{
    sinkStorage().store(sink, std::memory_order_release);
}

void write(std::uint32_t flag, int context, const char *function, const char *file, int line, const QString &text)
{
    LogSink *sink = sinkStorage().load(std::memory_order_acquire);
    if (!sink)
        return;
    sink->write({flag, context, function, file, line, text, QDateTime::currentMSecsSinceEpoch()});
}

QString compactFunctionName(const char *prettyFunction)
{
    if (!prettyFunction)
        return {};
    QString name = QString::fromUtf8(prettyFunction);
    // Drop the parameter list (the first bracket that is not part of "operator()").
    qsizetype open = name.indexOf(QLatin1String("operator()"));
    open = name.indexOf(QLatin1Char('('), open < 0 ? 0 : open + 10);
    if (open > 0)
        name.truncate(open);
    // Drop the return type and qualifiers in front of the qualified name.
    int depth = 0;
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('>'))
            ++depth;
        else if (c == QLatin1Char('<'))
            --depth;
        else if (c == QLatin1Char(' ') && depth == 0)
            return name.mid(i + 1);
    }
    return name;
}

} // namespace Log
