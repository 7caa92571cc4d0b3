#pragma once

#include <QString>

// The SIP library's log level (0 to 6) and the SIP log folder.
class LogConfiguration {
public:
    LogConfiguration(const QString &path, int logLevel)
        : logLevel(logLevel)
        , logPath(path)
    {
    }

    void setLevel(int level) { logLevel = level; }

    int logLevel;
    QString logPath;
};
