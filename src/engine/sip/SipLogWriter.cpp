#include "engine/sip/SipLogWriter.h"

#include "base/Log.h"
#include "engine/sip/DigestResponseMask.h"

#include <bctoolbox/logging.h>
#include <linphone++/linphone.hh>

#include <QDateTime>

#include <algorithm>
#include <array>

namespace {

constexpr unsigned kError = unsigned(linphone::LogLevel::Error) | unsigned(linphone::LogLevel::Fatal);
constexpr unsigned kWarning = kError | unsigned(linphone::LogLevel::Warning);
constexpr unsigned kMessage = kWarning | unsigned(linphone::LogLevel::Message);
constexpr unsigned kTrace = kMessage | unsigned(linphone::LogLevel::Trace);
constexpr unsigned kDebug = kTrace | unsigned(linphone::LogLevel::Debug);

// Index = library level. SIP message dumps are "message" lines, so the default 4 carries them.
constexpr std::array<unsigned, 7> kMaskForLevel{0, kError, kWarning, kMessage, kMessage, kTrace, kDebug};

class LogLineForwarder : public linphone::LoggingServiceListener {
public:
    void onLogMessageWritten(const std::shared_ptr<linphone::LoggingService> &, const std::string &domain,
                             linphone::LogLevel, const std::string &message) override
    {
        SIP_LOG_VERBOSE(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                        + QLatin1Char(' ') + QString::fromStdString(domain) + QLatin1String(": ")
                        + DigestResponseMask::masked(QString::fromStdString(message)));
    }
};

void discardLine(const char *, BctbxLogLevel, const char *, va_list)
{
}

} // namespace

SipLogWriter &SipLogWriter::sharedWriter()
{
    static SipLogWriter writer;
    return writer;
}

SipLogWriter::SipLogWriter()
    : service_(linphone::LoggingService::get())
    , listener_(std::make_shared<LogLineForwarder>())
{
    service_->setDomain("liblinphone");
    service_->addListener(listener_);
    showOnConsole(false);
    applyLevel(4);
}

void SipLogWriter::showOnConsole(bool shown)
{
    // Replaces what the library's default handler does; the SIP log's handler is another one.
    bctbx_set_log_handler(shown ? bctbx_logv_out : discardLine);
}

unsigned SipLogWriter::maskForLevel(int level)
{
    return kMaskForLevel[std::clamp(level, 0, int(kMaskForLevel.size()) - 1)];
}

void SipLogWriter::applyLevel(int level)
{
    // The service's own mask covers only its domain; the stack's other parts (belle-sip,
    // mediastreamer, oRTP) follow the default mask.
    const unsigned mask = maskForLevel(level);
    bctbx_set_log_level_mask(nullptr, int(mask));
    service_->setLogLevelMask(mask);
}

void SipLogWriter::libraryLog(int level, const QString &text)
{
    auto service = linphone::LoggingService::get();
    const std::string line = text.toStdString();
    if (level <= 1)
        service->error(line);
    else if (level == 2)
        service->warning(line);
    else if (level <= 4)
        service->message(line);
    else if (level == 5)
        service->trace(line);
    else
        service->debug(line);
}
