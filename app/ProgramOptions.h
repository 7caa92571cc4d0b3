#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's command line. A user needs none of it; the demo and the window tests point
// the program at local services with it. Other arguments (a "telvooffice:" URL) are kept.
struct ProgramOptions {
    QString dataDir;
    QString caFile;
    QString accountsUrl;
    int sipPort = 5060;
    // How long one second of the reconnection back-off lasts.
    int backOffSecondMs = 1000;
    QStringList urls;

    // No value, and the reason in `problem`, for an unknown option or a missing value.
    static std::optional<ProgramOptions> parse(const QStringList &arguments, QString *problem);
};
