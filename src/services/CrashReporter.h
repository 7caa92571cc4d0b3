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

    // Installs the handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an alternate stack
    // and protects the calling thread. One reporter at a time holds the handlers.
    bool enable(QString *error);

    // Gives the calling thread an alternate signal stack of its own, so a stack overflow on it is
    // reported too; without one the handler has no stack to run on and the process dies unreported.
    // Every thread of ours that can run deep calls it (worker tasks, the main thread); threads the
    // libraries start (PulseAudio's loop, the SIP stack's media threads) run shallow and go without.
    // Calling it again on a protected thread does nothing; the stack is freed when the thread ends.
    static bool protectCurrentThread(QString *error = nullptr);

    bool hasPendingCrashReport() const;
    QByteArray loadPendingCrashReportData(QString *error) const;
    bool purgePendingCrashReport();

    QString pendingReportPath() const { return pendingReportPath_; }

private:
    QString pendingReportPath_;
};
