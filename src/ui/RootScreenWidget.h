#pragma once

#include "signin/MRXLoginManagerDelegate.h"
#include "signin/MRXRootScreen.h"
#include "ui/ScreenEnvironment.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class MRXCustomToastView;

// A screen that owns the window: the login screen while signing in, the main screen afterwards.
// While it is shown it holds the root-screen role and is the sign-in manager's delegate; when it
// is replaced it gives both up, so a screen that is gone never reacts again. The screen that holds
// the role also shows a failed write, also one that happened while the screens changed.
class RootScreenWidget : public QWidget, public MRXRootScreen, public MRXLoginManagerDelegates {
    Q_OBJECT
public:
    RootScreenWidget(const ScreenEnvironment &environment, QWidget *parent = nullptr);
    ~RootScreenWidget() override;

    // Queued to the GUI thread: callers may be anywhere.
    bool showToastWithMessage(const QString &message, bool actionButton, int toastType, int reconnectDuration) override;
    bool removeToastView() override;

    // Called when another screen takes the window: from then on this one reacts to nothing.
    virtual void retire();

    // Sign out (or abort a sign-in) for the menu's sign-out item.
    virtual void performLogoutForType(unsigned type) = 0;

    MRXCustomToastView *toastView() const;
    // The notice that stored data could not be written, while this screen shows it.
    MRXCustomToastView *writeFailureNotice() const;

signals:
    void mainWindowRequested();
    void loginWindowRequested();

protected:
    void becomeCurrentRootScreen();
    void becomeLoginDelegate();
    // Where the banner goes: its parent and its geometry inside it.
    virtual QWidget *toastHost() { return this; }
    // Where a banner goes, at the height its text needs.
    virtual QRect toastGeometry(const MRXCustomToastView &banner) const = 0;
    void placeToast();
    void resizeEvent(QResizeEvent *event) override;

    const ScreenEnvironment &environment() const { return environment_; }
    MRXLoginManager &loginManager() const { return environment_.loginManager; }

private:
    void replaceToast(const QString &message, bool actionButton, int toastType, int reconnectDuration);
    void removeToasts();
    void uncoverCountdown();
    // Shown while WriteFailure tells a failure, under any other banner: those last a few seconds or
    // say what the connection does now, the notice stays until dismissed or a write goes through.
    void updateWriteFailureNotice();

    ScreenEnvironment environment_;
    QPointer<MRXCustomToastView> toastView_;
    // A retry countdown hidden under plain toasts: it keeps counting and comes back when they end.
    QPointer<MRXCustomToastView> coveredCountdown_;
    QPointer<MRXCustomToastView> writeFailureNotice_;
};
