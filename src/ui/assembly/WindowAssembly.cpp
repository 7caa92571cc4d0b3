#include "ui/assembly/WindowAssembly.h"

#include "assembly/CoreAssembly.h"
#include "base/Log.h"
#include "engine/audio/AudioRoutingManager.h"
#include "engine/calls/MRXCallActionManager.h"
#include "platform/LogindSleepSource.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/MRXSettingsManager.h"
#include "signin/kazoo/MRXNetworkGlobalConstants.h"
#include "signin/kazoo/MRXNetworkWrapper.h"
#include "stats/MRXStatisticsWindowFactory.h"
#include "stats/charts/ChartPageModule.h"
#include "ui/AppDelegate.h"
#include "ui/SingleSignOn.h"
#include "ui/UpdateChecker.h"
#include "ui/assembly/CallWindowParts.h"
#include "ui/assembly/ProgramScreens.h"

#include <QCoreApplication>
#include <QUrl>

// Members are built in the order they are declared and destroyed in reverse: each one only uses
// those above it. The chart module and the statistics window factory come before the core, which
// holds the factory and its windows, so they outlive it; the web engine loads with the module when
// the first statistics window opens.
struct WindowAssembly::Parts {
    explicit Parts(std::unique_ptr<CoreAssembly> givenCore);

    ChartPageModule chartPages;
    MRXStatisticsWindowFactory statisticsWindows;
    std::unique_ptr<CoreAssembly> core;

    BrowserSingleSignOn singleSignOn{core->networkWrapper().restClient()};
    LogindSleepSource sleepSource;
    UpdateChecker updates{core->networkWrapper().restClient(), QCoreApplication::applicationVersion()};
    CallWindowParts callWindow{*core, core->appState(), [this] { return core->networkMonitor().isReachable(); }};
    ProgramScreens screens{*core, callWindow, singleSignOn};
    AppDelegate shell;
};

WindowAssembly::Parts::Parts(std::unique_ptr<CoreAssembly> givenCore)
    : statisticsWindows(givenCore->voipCalls(), chartPages)
    , core(std::move(givenCore))
    , shell(AppDelegate::Services{screens, core->connectionManager(), core->appState(), core->logManager(),
                                  singleSignOn, sleepSource, updates,
                                  MRXNetworkGlobalConstants::getSupportEmailAddress()})
{
    core->callActions().setStatisticsWindowFactory(&statisticsWindows);
}

WindowAssembly::WindowAssembly(std::unique_ptr<CoreAssembly> core)
    : parts_(std::make_unique<Parts>(std::move(core)))
{
}

WindowAssembly::~WindowAssembly() = default;

CoreAssembly &WindowAssembly::core()
{
    return *parts_->core;
}

AppDelegate &WindowAssembly::shell()
{
    return parts_->shell;
}

void WindowAssembly::launch(const QStringList &urls)
{
    AudioRoutingManager &audio = parts_->core->audioRouting();
    audio.startAudioManagingEngine();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &audio, [&audio] {
        audio.stopAudioManagingEngine();
        APP_LOG_INFO(QString());
    });
    parts_->shell.applicationDidFinishLaunching();
    for (const QString &url : urls)
        parts_->shell.handleGetURL(QUrl(url));
}
