#include "ProgramOptions.h"

#include "assembly/CoreAssembly.h"
#include "base/AppPaths.h"
#include "base/UserDefaults.h"
#include "engine/sip/SipLogWriter.h"
#include "engine/sip/SipStackBuildCheck.h"
#include "platform/SingleInstanceGuard.h"
#include "signin/AccountsServiceSettings.h"
#include "ui/AccessibleControls.h"
#include "ui/AppDelegate.h"
#include "ui/assembly/WindowAssembly.h"
#include "ui/controls/EnterPressesButtons.h"

#include <QApplication>
#include <QSslCertificate>
#include <QThreadPool>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // Any caller could end the program through a SIP stack without the mended parser.
    if (!SipStackBuildCheck::isMendedBuild()) {
        std::fprintf(stderr,
                     "Telvo Office does not run on the SIP stack loaded from %s: it is not the build scripts/setup "
                     "makes (check LD_LIBRARY_PATH and LD_PRELOAD)\n",
                     qPrintable(SipStackBuildCheck::loadedLibrary()));
        return 1;
    }
    QApplication app(argc, argv);
    AccessibleControls::install();
    EnterPressesButtons::install();
    QApplication::setOrganizationName(QStringLiteral("Telvo"));
    QApplication::setApplicationName(QStringLiteral("Telvo Office"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("telvo-office"));
    QApplication::setQuitOnLastWindowClosed(false);

    QString problem;
    const auto options = ProgramOptions::parse(QApplication::arguments(), &problem);
    if (!options) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 2;
    }
    // The SIP stack's trace goes to the SIP log; on the console only when asked for.
    SipLogWriter::sharedWriter().showOnConsole(qEnvironmentVariableIsSet("TELVO_OFFICE_SIP_TRACE"));

    SingleInstanceGuard instance(SingleInstanceGuard::keyForDataFolder(options->dataDir));
    if (!instance.becomePrimary(&problem)) {
        if (!instance.hasPrivateFolder()) {
            std::fprintf(stderr, "Telvo Office cannot start: %s\n", qPrintable(problem));
            return 1;
        }
        if (instance.forwardToPrimary(options->urls))
            return 0;
        std::fprintf(stderr, "Telvo Office is already running but does not answer\n");
        return 1;
    }
    if (!problem.isEmpty())
        std::fprintf(stderr, "A second start cannot reach this one: %s\n", qPrintable(problem));

    QList<QSslCertificate> testCertificates;
    if (!options->caFile.isEmpty()) {
        testCertificates = QSslCertificate::fromPath(options->caFile);
        if (testCertificates.isEmpty()) {
            std::fprintf(stderr, "no certificate in %s\n", qPrintable(options->caFile));
            return 2;
        }
    }
    if (!options->dataDir.isEmpty())
        AppPaths::setDataFolder(options->dataDir);
    if (!UserDefaults::isUsable(&problem)) {
        std::fprintf(stderr, "Telvo Office cannot start: %s\n", qPrintable(problem));
        return 1;
    }
    if (!options->accountsUrl.isEmpty())
        UserDefaults::setValue(AccountsServiceSettings::baseURLKey(), options->accountsUrl);

    CoreAssembly::Options coreOptions;
    coreOptions.reconnectSecond = std::chrono::milliseconds(options->backOffSecondMs);
    coreOptions.extraCaCertificates = testCertificates;
    coreOptions.sipPort = options->sipPort;
    // The window assembly takes the core: the statistics window's chart module and window factory
    // outlive it, as the core holds the factory and its windows.
    WindowAssembly windows(std::make_unique<CoreAssembly>(std::move(coreOptions)));
    QObject::connect(&instance, &SingleInstanceGuard::messageReceived, &windows.shell(),
                     &AppDelegate::handleSecondStart);
    QObject::connect(&windows.shell(), &AppDelegate::quitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    windows.launch(options->urls);
    const int exitCode = app.exec();
    // Work still on the pool (the address book load, a problem report's zip) uses the core.
    QThreadPool::globalInstance()->waitForDone();
    return exitCode;
}
