#pragma once

#include <QString>

// The screen that owns the window now (the login window while signing in, the main window
// afterwards). Lower layers reach it for toasts and the voicemail button; every method
// answers whether the screen handles it, so optional ones can be told apart.
class MRXRootScreen {
public:
    enum ToastType { ToastPlain = 0, ToastPersistent = 1 };

    virtual ~MRXRootScreen() = default;
    virtual bool showToastWithMessage(const QString &, bool /*actionButton*/, int /*toastType*/,
                                      int /*reconnectDuration*/)
    {
        return false;
    }
    virtual bool removeToastView() { return false; }
    virtual bool showVoicemailButton(bool) { return false; }
};

// The current root screen: set by a screen when it takes the window, cleared when it gives it up.
namespace AppRootScreen {

MRXRootScreen *current();
void set(MRXRootScreen *screen);
// Clears the holder only if this screen still holds it.
void release(MRXRootScreen *screen);

} // namespace AppRootScreen
