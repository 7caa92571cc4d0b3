#pragma once

#include "ui/ScreenEnvironment.h"
#include "ui/ShellScreens.h"
#include "ui/tabs/TabEnvironment.h"

class CallWindowParts;
class CoreAssembly;

// The screens the program shows, each handed what it works with from the core: the login screen,
// the main screen with its tabs, the call window's dial pad and call screens, and the preferences
// window. Every call a screen starts goes through the call window's guarded start.
class ProgramScreens : public ShellScreens {
public:
    ProgramScreens(CoreAssembly &core, CallWindowParts &callWindow, SingleSignOn &singleSignOn);

    MRXLoginViewController *makeLoginScreen() override;
    ViewController *makeMainScreen(QWidget *window) override;
    QDialog *makePreferences(QWidget *parent) override;

    const ScreenEnvironment &screenEnvironment() const { return screens_; }
    const TabEnvironment &tabEnvironment() const { return tabs_; }

private:
    CoreAssembly &core_;
    CallWindowParts &callWindow_;
    ScreenEnvironment screens_;
    TabEnvironment tabs_;
};
