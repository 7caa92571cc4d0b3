#pragma once

#include <QString>

#include <memory>

namespace linphone {
class LoggingServiceListener;
}

// Hands the library's log lines to the SIP log (context 702) while the application mask has the
// verbose bit, and sets how much the library logs. The library's log service is process-wide,
// so there is one writer for the process.
class SipLogWriter {
public:
    static SipLogWriter &sharedWriter();

    // Library levels 0 (nothing) to 6 (everything); outside that range the nearest level is used.
    void applyLevel(int level);
    static unsigned maskForLevel(int level);

    // Writes one of our own lines into the library's log at that level, so it passes the same gates.
    static void libraryLog(int level, const QString &text);

private:
    SipLogWriter();

    std::shared_ptr<linphone::LoggingServiceListener> listener_;
};
