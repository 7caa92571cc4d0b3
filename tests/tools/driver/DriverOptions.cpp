#include "DriverOptions.h"

#include <QCommandLineParser>

std::optional<DriverOptions> DriverOptions::parse(const QStringList &arguments, QString *problem)
{
    QCommandLineParser parser;
    const QCommandLineOption officeHost("office-host", "Office host of the Kazoo service.", "HOST");
    const QCommandLineOption email("email", "E-mail address to sign in with.", "E");
    const QCommandLineOption password("password", "Password to sign in with.", "P");
    const QCommandLineOption account("account", "Account name to sign in with.", "A");
    const QCommandLineOption token("token", "Single-sign-on token instead of e-mail and password.", "T");
    const QCommandLineOption dataDir("data-dir", "Data folder and settings of this run.", "DIR");
    const QCommandLineOption caFile("ca-file", "PEM file of a test CA to trust.", "F");
    const QCommandLineOption sipPort("sip-port", "Local SIP port.", "N", "5060");
    const QCommandLineOption accountsUrl("accounts-url", "Base URL of the accounts service.", "URL");
    parser.addOptions({officeHost, email, password, account, token, dataDir, caFile, sipPort, accountsUrl});

    if (!parser.parse(arguments)) {
        *problem = parser.errorText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *problem = QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
        return std::nullopt;
    }

    DriverOptions options;
    options.officeHost = parser.value(officeHost);
    options.email = parser.value(email);
    options.password = parser.value(password);
    options.account = parser.value(account);
    options.token = parser.value(token);
    options.dataDir = parser.value(dataDir);
    options.caFile = parser.value(caFile);
    options.accountsUrl = parser.value(accountsUrl);

    bool isNumber = false;
    options.sipPort = parser.value(sipPort).toInt(&isNumber);
    if (!isNumber || options.sipPort < 1 || options.sipPort > 65535) {
        *problem = QStringLiteral("--sip-port needs a port number");
        return std::nullopt;
    }
    const bool hasCredentials = !options.email.isEmpty() && !options.password.isEmpty() && !options.account.isEmpty();
    if (hasCredentials == options.signsInWithToken()) {
        *problem = QStringLiteral("give either --email, --password and --account, or --token");
        return std::nullopt;
    }
    return options;
}
