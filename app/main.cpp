#include "ProgramOptions.h"

#include "assembly/CoreAssembly.h"
#include "base/AppPaths.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "engine/audio/AudioRoutingManager.h"
#include "engine/calls/MRXCallActionManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "engine/registration/MRXMWIProvider.h"
#include "engine/sip/SipLogWriter.h"
#include "engine/sip/SipStackBuildCheck.h"
#include "platform/LogindSleepSource.h"
#include "platform/SingleInstanceGuard.h"
#include "signin/AccountsServiceSettings.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/MRXSettingsManager.h"
#include "signin/SipConnectionService.h"
#include "signin/kazoo/MRXNetworkGlobalConstants.h"
#include "signin/kazoo/MRXNetworkWrapper.h"
#include "stats/MRXStatisticsWindowFactory.h"
#include "stats/charts/ChartPageModule.h"
#include "ui/AppDelegate.h"
#include "ui/SingleSignOn.h"
#include "ui/UpdateChecker.h"
#include "ui/calls/CallWindowParts.h"
#include "ui/controls/AccessibleControls.h"
#include "ui/controls/EnterPressesButtons.h"
#include "ui/preferences/MRXPreferencesTabView.h"

#include <QApplication>
#include <QSslCertificate>
#include <QThreadPool>

#include <cstdio>
#include <optional>

namespace {

ScreenEnvironment screenEnvironment(CoreAssembly &core, SingleSignOn &singleSignOn, CallWindowParts &callWindow)
{
    ScreenEnvironment environment;
    environment.loginManager = &core.loginManager();
    environment.appManager = &core.appState();
    environment.rootScreen = &core.rootScreen();
    environment.voipCallManager = &core.voipCalls();
    environment.contacts = &core.contacts();
    environment.singleSignOn = &singleSignOn;
    environment.isNetworkReachable = [&core] { return core.networkMonitor().isReachable(); };
    environment.reconnectNow = [&core] { core.connectionManager().startReconnection(); };
    environment.unreadVoicemailCount = [&core] { return core.messageWaiting().unreadMessage(); };
    environment.placeCall
        = [&callWindow](const QString &number, const UserPtr &entry) { callWindow.placeCall(number, entry); };
    return environment;
}

} // namespace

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

    // The statistics window's web engine loads with its module when the window first opens. The
    // module and the window factory outlive the core, which holds the factory and its windows.
    ChartPageModule chartPages;
    std::optional<MRXStatisticsWindowFactory> statisticsWindows;
    CoreAssembly::Options coreOptions;
    coreOptions.reconnectSecond = std::chrono::milliseconds(options->backOffSecondMs);
    CoreAssembly core(std::move(coreOptions));
    statisticsWindows.emplace(core.voipCalls(), chartPages);
    core.callActions().setStatisticsWindowFactory(&*statisticsWindows);
    core.networkWrapper().restClient().addCaCertificates(testCertificates);
    core.sipConnection().provider().setLocalPort(QString::number(options->sipPort));
    core.audioRouting().startAudioManagingEngine();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &core.audioRouting(), [&core] {
        core.audioRouting().stopAudioManagingEngine();
        APP_LOG_INFO(QString());
    });

    BrowserSingleSignOn singleSignOn(core.networkWrapper().restClient());
    LogindSleepSource sleepSource;
    UpdateChecker updates(core.networkWrapper().restClient(), QApplication::applicationVersion());
    AppDelegate::Services services;
    services.connectionManager = &core.connectionManager();
    services.logManager = &core.logManager();
    services.sleepSource = &sleepSource;
    services.updateChecker = &updates;
    services.makePreferences = [&core](QWidget *parent) {
        return new MRXPreferencesTabView(core.audioRouting(), core.logManager(), core.sipManager(), parent);
    };
    services.supportEmailAddress = MRXNetworkGlobalConstants::getSupportEmailAddress();

    CallWindowParts callWindow(core, core.appState(), [&core] { return core.networkMonitor().isReachable(); });
    services.mainScreenShown
        = [&callWindow](ViewController &main, QWidget *window) { callWindow.attachToMainScreen(main, window); };
    AppDelegate delegate(screenEnvironment(core, singleSignOn, callWindow), services);
    QObject::connect(&instance, &SingleInstanceGuard::messageReceived, &delegate, &AppDelegate::handleSecondStart);
    QObject::connect(&delegate, &AppDelegate::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    delegate.applicationDidFinishLaunching();
    for (const QString &url : options->urls)
        delegate.handleGetURL(QUrl(url));
    const int exitCode = app.exec();
    // Work still on the pool (the address book load, a problem report's zip) uses the core.
    QThreadPool::globalInstance()->waitForDone();
    return exitCode;
}
