#include "support/windows/ShellRig.h"

#include "assembly/RootScreenRole.h"
#include "ui/assembly/MainTabs.h"
#include "ui/login/MRXLoginViewController.h"
#include "ui/main/ViewController.h"

#include <QDialog>

ShellRig::ShellRig(std::function<ScreenEnvironment()> environment, RestClient &client)
    : updates(client, QStringLiteral("1.0"))
    , environment_(std::move(environment))
{
}

AppDelegate::Services ShellRig::services(MRXSettingsManager &connection)
{
    const ScreenEnvironment screens = environment_();
    return {.screens = *this,
            .connectionManager = connection,
            .appManager = screens.appManager,
            .logManager = logs,
            .singleSignOn = screens.singleSignOn,
            .sleepSource = sleep,
            .updateChecker = updates,
            .supportEmailAddress = QStringLiteral("support@example.test"),
            .unregistrationWait = unregistrationWait};
}

MRXLoginViewController *ShellRig::makeLoginScreen()
{
    return new MRXLoginViewController(environment_());
}

ViewController *ShellRig::makeMainScreen(QWidget *)
{
    const ScreenEnvironment screens = environment_();
    auto *main = new ViewController(screens);
    MainTabs::fill(*main,
                   {.contacts = screens.contacts,
                    .appManager = screens.appManager,
                    .rootScreen = screens.rootScreen,
                    .placeCall = screens.placeCall},
                   screens.loginManager, screens.isNetworkReachable);
    return main;
}

QDialog *ShellRig::makePreferences(QWidget *parent)
{
    ++preferencesMade;
    return new QDialog(parent);
}
