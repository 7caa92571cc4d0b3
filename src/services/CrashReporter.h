#pragma once

#include <QByteArray>
#include <QString>

// Captures crashes: signal handlers that write a pending report with
// async-signal-safe calls only, read and discarded on the next launch.
//
// The report is text: a header line, the signal, the faulting address and
// instruction, the
// modules loaded when the reporter was armed (with their load addresses, so
// a later process can resolve the frames despite address randomisation) and
// the crashing thread's return addresses.
class CrashReporter {
public:
    static constexpr const char *kReportHeader = "Telvo crash report 1\n";

    // The process-wide reporter; its pending report lives in the data folder, outside the log folders.
    static CrashReporter &sharedReporter();

    explicit CrashReporter(QString pendingReportPath);

    // Installs the handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an alternate stack.
    // One reporter at a time holds the handlers.
    bool enable(QString *error);

    bool hasPendingCrashReport() const;
    QByteArray loadPendingCrashReportData(QString *error) const;
    bool purgePendingCrashReport();

    QString pendingReportPath() const { return pendingReportPath_; }

private:
    QString pendingReportPath_;
};
