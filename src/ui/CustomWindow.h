#pragma once

#include <QMainWindow>
#include <QPointer>

class QStackedWidget;
class RootScreenWidget;

// The program's one window. Its central stack holds the current root screen, so the login
// screen and the main screen replace each other in place. Closing only hides it.
class CustomWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit CustomWindow(QWidget *parent = nullptr);

    // Shows the screen and drops the one it replaces.
    void setRootScreen(RootScreenWidget *screen);
    RootScreenWidget *rootScreen() const { return rootScreen_; }
    void bringToFront();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QStackedWidget *stack_;
    QPointer<RootScreenWidget> rootScreen_;
};
