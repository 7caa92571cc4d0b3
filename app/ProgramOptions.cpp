#include "ProgramOptions.h"

std::optional<ProgramOptions> ProgramOptions::parse(const QStringList &arguments, QString *problem)
{
    ProgramOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!argument.startsWith(QLatin1String("--"))) {
            options.urls << argument;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            *problem = QStringLiteral("%1 needs a value").arg(argument);
            return std::nullopt;
        }
        const QString value = arguments.at(++i);
        if (argument == QLatin1String("--data-dir")) {
            options.dataDir = value;
        } else if (argument == QLatin1String("--ca-file")) {
            options.caFile = value;
        } else if (argument == QLatin1String("--accounts-url")) {
            options.accountsUrl = value;
        } else if (argument == QLatin1String("--sip-port")) {
            bool ok = false;
            options.sipPort = value.toInt(&ok);
            if (!ok || options.sipPort < 0 || options.sipPort > 65535) {
                *problem = QStringLiteral("--sip-port takes a port number, not %1").arg(value);
                return std::nullopt;
            }
        } else if (argument == QLatin1String("--back-off-second-ms")) {
            bool ok = false;
            options.backOffSecondMs = value.toInt(&ok);
            if (!ok || options.backOffSecondMs < 1 || options.backOffSecondMs > 1000) {
                *problem = QStringLiteral("--back-off-second-ms takes 1 to 1000, not %1").arg(value);
                return std::nullopt;
            }
        } else {
            *problem = QStringLiteral("unknown option %1").arg(argument);
            return std::nullopt;
        }
    }
    return options;
}
