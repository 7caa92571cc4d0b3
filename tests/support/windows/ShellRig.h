#pragma once

#include "platform/SystemSleepSource.h"
#include "services/MRXLogManager.h"
#include "ui/AppDelegate.h"
#include "ui/ScreenEnvironment.h"
#include "ui/ShellScreens.h"
#include "ui/UpdateChecker.h"
#include "ui/tabs/TabEnvironment.h"

#include <chrono>
#include <functional>

class MRXSettingsManager;
class RestClient;

// A sleep source the test drives, remembering whether the listener released the sleep.
class ScriptedSleepSource : public SystemSleepSource {
public:
    void releaseSleepDelay() override { ++releases; }
    int releases = 0;
};

// What the application shell works with in a test of the screens over the sign-in managers, handed
// over as the window assembly hands it: the login screen and the main screen with its tabs, made
// from the environment the test gives (the call side is the test's to attach), a preferences window
// it counts, a sleep source the test drives, a log manager and an update checker.
class ShellRig : public ShellScreens {
public:
    // The environment is asked for whenever a screen is made, as the test's managers may be remade.
    ShellRig(std::function<ScreenEnvironment()> environment, RestClient &client);

    // For a shell over this connection manager, with this rig's log manager and update checker.
    AppDelegate::Services services(MRXSettingsManager &connection);

    MRXLoginViewController *makeLoginScreen() override;
    ViewController *makeMainScreen(QWidget *window) override;
    QDialog *makePreferences(QWidget *parent) override;

    ScriptedSleepSource sleep;
    MRXLogManager logs;
    UpdateChecker updates;
    int preferencesMade = 0;
    std::chrono::milliseconds unregistrationWait{10};

private:
    std::function<ScreenEnvironment()> environment_;
};
