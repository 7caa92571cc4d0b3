#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdint>

// The one logging call of every layer. A call site tests its flag against the
// process-wide mask before it builds any text, so a filtered call costs a load and a test.

enum LogFlag : std::uint32_t {
    LogFlagError = 1,
    LogFlagWarning = 2,
    LogFlagInfo = 4,
    LogFlagDebug = 8,
    LogFlagVerbose = 16,
};

enum LogContext : int {
    LogContextConsole = 0, // console and system log only
    LogContextApp = 701,
    LogContextSip = 702,
};

struct LogMessage {
    std::uint32_t flag;
    int context;
    const char *function;
    const char *file;
    int line;
    QString text;
    qint64 timestampMs; // milliseconds since the epoch
};

// Receives every message that passed the mask (the log manager installs itself).
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogMessage &message) = 0;
};

namespace Log {

constexpr std::uint32_t kDefaultMask = 31;

inline std::atomic<std::uint32_t> &maskStorage()
{
    static std::atomic<std::uint32_t> mask{kDefaultMask};
    return mask;
}

inline std::uint32_t mask()
{
    return maskStorage().load(std::memory_order_relaxed);
}
inline void setMask(std::uint32_t value)
{
    maskStorage().store(value, std::memory_order_relaxed);
}
inline bool isEnabled(std::uint32_t flag)
{
    return (mask() & flag) != 0;
}

// Without a sink (before the log manager exists) messages reach no logger.
void setSink(LogSink *sink);
void write(std::uint32_t flag, int context, const char *function, const char *file, int line, const QString &text);

// "void Foo::bar(int)" -> "Foo::bar": the compact name the log lines carry.
QString compactFunctionName(const char *prettyFunction);

} // namespace Log

#define MRX_LOG(flag, context, text)                                                                                   \
    do {                                                                                                               \
        if (Log::isEnabled(flag))                                                                                      \
            Log::write((flag), (context), Q_FUNC_INFO, __FILE__, __LINE__, (text));                                    \
    } while (false)

#define APP_LOG_ERROR(text) MRX_LOG(LogFlagError, LogContextApp, text)
#define APP_LOG_WARN(text) MRX_LOG(LogFlagWarning, LogContextApp, text)
#define APP_LOG_INFO(text) MRX_LOG(LogFlagInfo, LogContextApp, text)
#define APP_LOG_DEBUG(text) MRX_LOG(LogFlagDebug, LogContextApp, text)
#define APP_LOG_VERBOSE(text) MRX_LOG(LogFlagVerbose, LogContextApp, text)
#define SIP_LOG_VERBOSE(text) MRX_LOG(LogFlagVerbose, LogContextSip, text)
