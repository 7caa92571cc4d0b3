#pragma once

class MRXLoginViewController;
class QDialog;
class QWidget;
class ViewController;

// What the application shell shows, made by the window assembly with everything each screen works
// with: the two root screens of the window and the preferences window.
class ShellScreens {
public:
    virtual ~ShellScreens() = default;

    virtual MRXLoginViewController *makeLoginScreen() = 0;
    // The main screen with its tabs, and the call screens laid over them in this window.
    virtual ViewController *makeMainScreen(QWidget *window) = 0;
    virtual QDialog *makePreferences(QWidget *parent) = 0;
};
