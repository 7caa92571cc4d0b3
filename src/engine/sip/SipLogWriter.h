#pragma once

#include <QString>

#include <memory>

namespace linphone {
class LoggingService;
class LoggingServiceListener;
} // namespace linphone

// Hands the library's log lines to the SIP log (context 702) while the application mask has the
// verbose bit, and sets how much the library logs. The library's own copy on the console is off
// unless asked for. The library's log service is process-wide, so there is one writer for the
// process.
class SipLogWriter {
public:
    static SipLogWriter &sharedWriter();

    // The level of our own registration and start-up lines in the library's log.
    static constexpr int kTraceLevel = 5;

    // Library levels 0 (nothing) to 6 (everything); outside that range the nearest level is used.
    void applyLevel(int level);
    static unsigned maskForLevel(int level);

    // The library's lines also on standard output, as the library writes them.
    void showOnConsole(bool shown);

    // Writes one of our own lines into the library's log at that level, so it passes the same gates.
    static void libraryLog(int level, const QString &text);

private:
    SipLogWriter();

    // Held for the life of the process: when the last holder of the library's wrapper lets it go
    // while another thread logs, that thread's log callback throws std::bad_weak_ptr.
    std::shared_ptr<linphone::LoggingService> service_;
    std::shared_ptr<linphone::LoggingServiceListener> listener_;
};
