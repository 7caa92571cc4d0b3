#include "ProgramOptions.h"

#include "base/AppPaths.h"
#include "base/UserDefaults.h"
#include "engine/MRXSIPManager.h"
#include "engine/audio/AudioRoutingManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "engine/registration/MRXMWIProvider.h"
#include "platform/LogindSleepSource.h"
#include "platform/SingleInstanceGuard.h"
#include "services/AppManager.h"
#include "services/MRXLogManager.h"
#include "signin/AccountsServiceSettings.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/MRXSettingsManager.h"
#include "signin/SipConnectionService.h"
#include "signin/kazoo/MRXNetworkGlobalConstants.h"
#include "signin/kazoo/MRXNetworkWrapper.h"
#include "ui/AppDelegate.h"
#include "ui/SingleSignOn.h"

#include <QApplication>
#include <QSslCertificate>

#include <cstdio>

namespace {

bool applyOptions(const ProgramOptions &options)
{
    if (!options.dataDir.isEmpty())
        AppPaths::setDataFolder(options.dataDir);
    if (!options.accountsUrl.isEmpty())
        UserDefaults::setValue(AccountsServiceSettings::baseURLKey(), options.accountsUrl);
    if (!options.caFile.isEmpty()) {
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(options.caFile);
        if (certificates.isEmpty()) {
            std::fprintf(stderr, "no certificate in %s\n", qPrintable(options.caFile));
            return false;
        }
        MRXNetworkWrapper::shared().restClient().addCaCertificates(certificates);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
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

    SingleInstanceGuard instance(SingleInstanceGuard::keyForDataFolder(options->dataDir));
    if (!instance.becomePrimary(&problem)) {
        if (instance.forwardToPrimary(options->urls))
            return 0;
        std::fprintf(stderr, "Telvo Office is already running but does not answer\n");
        return 1;
    }
    if (!problem.isEmpty())
        std::fprintf(stderr, "A second start cannot reach this one: %s\n", qPrintable(problem));
    if (!applyOptions(*options))
        return 2;

    MRXLogManager::sharedManager();
    AudioRoutingManager::sharedManager().startAudioManagingEngine();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] {
        AudioRoutingManager::sharedManager().stopAudioManagingEngine();
        APP_LOG_INFO(QString());
    });

    MRXNetworkMonitor &network = MRXNetworkMonitor::sharedManager();
    SipConnectionService sipService(MRXSIPManager::sharedManager());
    sipService.provider().setLocalPort(QString::number(options->sipPort));
    MRXSettingsManager connection(MRXSettingsManager::Dependencies{&sipService, nullptr, nullptr, {}});
    MRXLoginManager login(MRXLoginManager::Dependencies{&connection, {}});
    MRXVoIPCallManager voipCalls(
        [](const QString &number) { return MRXSIPManager::sharedManager().makeCallWithUserNameOrExtension(number); },
        [&login] { return login.signInState(); });
    MRXMWIProvider &voicemail = MRXMWIProvider::sharedInstance();
    SingleSignOn singleSignOn;
    LogindSleepSource sleepSource;

    ScreenEnvironment environment;
    environment.loginManager = &login;
    environment.appManager = &AppManager::sharedManager();
    environment.voipCallManager = &voipCalls;
    environment.singleSignOn = &singleSignOn;
    environment.isNetworkReachable = [&network] { return network.isReachable(); };
    environment.reconnectNow = [&connection] { connection.startReconnection(); };
    environment.unreadVoicemailCount = [&voicemail] { return voicemail.unreadMessage(); };
    environment.callVoicemail = [&voipCalls](const QString &number) { voipCalls.makeCall(number); };

    AppDelegate::Services services;
    services.connectionManager = &connection;
    services.sleepSource = &sleepSource;
    services.initializeCrashReporter = [] { return MRXLogManager::sharedManager().initializeCrashReporterAndCheckForCrashes(); };
    services.handleCrashReport = [] { MRXLogManager::sharedManager().handleCrashReport(); };
    services.supportEmailAddress = MRXNetworkGlobalConstants::getSupportEmailAddress();

    AppDelegate delegate(environment, services);
    QObject::connect(&instance, &SingleInstanceGuard::messageReceived, &delegate, &AppDelegate::handleSecondStart);
    QObject::connect(&delegate, &AppDelegate::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    delegate.applicationDidFinishLaunching();
    for (const QString &url : options->urls)
        delegate.handleGetURL(QUrl(url));
    return app.exec();
}
