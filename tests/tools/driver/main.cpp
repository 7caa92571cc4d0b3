#include "DriverCommand.h"
#include "DriverEvents.h"
#include "DriverOptions.h"
#include "DriverSession.h"
#include "StdinLineReader.h"

#include "base/AppPaths.h"
#include "base/UserDefaults.h"
#include "signin/AccountsServiceSettings.h"
#include "signin/kazoo/MRXNetworkWrapper.h"

#include <QGuiApplication>
#include <QSslCertificate>

#include <cstdio>
#include <unistd.h>

namespace {

// Events get standard output to themselves: anything else the process prints goes to stderr.
FILE *takeStandardOutput()
{
    std::fflush(stdout);
    const int events = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    return fdopen(events, "w");
}

// The data folder and settings before the core starts; the test CA, if any, in *certificates.
bool applyOptions(const DriverOptions &options, QList<QSslCertificate> *certificates)
{
    if (!options.dataDir.isEmpty())
        AppPaths::setDataFolder(options.dataDir);
    if (!options.accountsUrl.isEmpty())
        UserDefaults::setValue(AccountsServiceSettings::baseURLKey(), options.accountsUrl);
    if (!options.caFile.isEmpty()) {
        *certificates = QSslCertificate::fromPath(options.caFile);
        if (certificates->isEmpty()) {
            std::fprintf(stderr, "no certificate in %s\n", qPrintable(options.caFile));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Contact pictures are drawn with fonts, which want a GUI application even without windows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Telvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Telvo Office"));

    QString problem;
    const auto options = DriverOptions::parse(QCoreApplication::arguments(), &problem);
    if (!options) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 2;
    }
    QList<QSslCertificate> certificates;
    if (!applyOptions(*options, &certificates))
        return 2;

    DriverEvents events(takeStandardOutput());
    DriverSession session(*options, events);
    session.core().networkWrapper().restClient().addCaCertificates(certificates);
    StdinLineReader input;

    QObject::connect(&session, &DriverSession::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(&input, &StdinLineReader::endOfInput, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(&input, &StdinLineReader::lineRead, &session, [&](const QString &line) {
        if (const auto command = DriverCommand::parse(line))
            session.run(*command);
        else if (!line.isEmpty())
            events.error(QStringLiteral("Unknown command"), line, -1);
    });

    events.ready();
    session.signIn();
    return app.exec();
}
