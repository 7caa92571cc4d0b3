#pragma once

#include "services/CrashReportDecoder.h"

#include <QDateTime>
#include <QString>

#include <functional>

class CrashReporter;

// Keeps the reports of earlier crashes: one folder per handled crash, named by
// the time of handling, holding "crash.crash" and "decoded_crash.txt"; the three
// newest folders stay.
class CrashReportStore {
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int kKeptCrashes = 3;
    static constexpr const char *kFolderDateFormat = "dd-MM-yyyy__HH_mm_ss";

    explicit CrashReportStore(QString crashFolder, Clock clock = &QDateTime::currentDateTime,
                              CrashReportDecoder decoder = CrashReportDecoder());

    // Stores the pending report, if any, then discards it: a report that cannot be read is lost.
    void handleCrashReport(CrashReporter &reporter);

    // Deletes the oldest entries of the crash folder until three remain.
    // Entries whose names are not dates count as the oldest.
    void cleanupOldCrashes();

private:
    void store(const QByteArray &raw);

    QString crashFolder_;
    Clock clock_;
    CrashReportDecoder decoder_;
};
