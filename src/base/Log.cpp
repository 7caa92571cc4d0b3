#include "base/Log.h"

#include <QDateTime>

#include <mutex>
#include <shared_mutex>

namespace {

// Lines come from every thread; a sink is only replaced once no line is being written to it,
// so a log manager going away never has a line from a worker thread in flight.
struct SinkSlot {
    std::shared_mutex lock;
    LogSink *sink = nullptr;
};

SinkSlot &sinkSlot()
{
    static SinkSlot slot;
    return slot;
}

} // namespace

namespace Log {

void setSink(LogSink *sink)
{
    SinkSlot &slot = sinkSlot();
    std::unique_lock lock(slot.lock);
    slot.sink = sink;
}

void write(std::uint32_t flag, int context, const char *function, const char *file, int line, const QString &text)
{
    SinkSlot &slot = sinkSlot();
    std::shared_lock lock(slot.lock);
    if (slot.sink)
        slot.sink->write({flag, context, function, file, line, text, QDateTime::currentMSecsSinceEpoch()});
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
