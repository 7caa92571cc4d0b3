#include "ui/assembly/ProgramScreens.h"

#include "assembly/CoreAssembly.h"
#include "assembly/RootScreenRole.h"
#include "engine/registration/MRXMWIProvider.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/MRXSettingsManager.h"
#include "ui/assembly/CallWindowParts.h"
#include "ui/assembly/MainTabs.h"
#include "ui/login/MRXLoginViewController.h"
#include "ui/main/ViewController.h"
#include "ui/preferences/MRXPreferencesTabView.h"

#include <functional>

ProgramScreens::ProgramScreens(CoreAssembly &core, CallWindowParts &callWindow, SingleSignOn &singleSignOn)
    : core_(core)
    , callWindow_(callWindow)
    , screens_{.loginManager = core.loginManager(),
               .appManager = core.appState(),
               .rootScreen = core.rootScreen(),
               .voipCallManager = core.voipCalls(),
               .contacts = core.contacts(),
               .singleSignOn = singleSignOn,
               .isNetworkReachable = [&core] { return core.networkMonitor().isReachable(); },
               .reconnectNow = [&core] { core.connectionManager().startReconnection(); },
               .unreadVoicemailCount = [&core] { return core.messageWaiting().unreadMessage(); },
               .placeCall = std::bind_front(&CallWindowParts::placeCall, &callWindow)}
    , tabs_{.contacts = core.contacts(),
            .appManager = core.appState(),
            .rootScreen = core.rootScreen(),
            .placeCall = screens_.placeCall}
{
}

MRXLoginViewController *ProgramScreens::makeLoginScreen()
{
    return new MRXLoginViewController(screens_);
}

ViewController *ProgramScreens::makeMainScreen(QWidget *window)
{
    auto *main = new ViewController(screens_);
    MainTabs::fill(*main, tabs_, core_.loginManager(), screens_.isNetworkReachable);
    callWindow_.attachToMainScreen(*main, window);
    return main;
}

QDialog *ProgramScreens::makePreferences(QWidget *parent)
{
    return new MRXPreferencesTabView(core_.audioRouting(), core_.logManager(), core_.sipManager(), parent);
}
