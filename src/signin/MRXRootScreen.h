#pragma once

#include <QString>

// What the window must show for the core: toasts, the voicemail button, the logged-out header.
// The core holds the role the assembly makes; the screen that owns the window takes the role, so
// the core never reaches a screen itself. Every method answers whether it was handled, so
// optional ones can be told apart.
// It lives in signin, the lowest layer that announces through it; the window layer implements it.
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
    // The signed-out header instead of the login window (a sign-out or abort from the settings tab).
    virtual bool didLogout() { return false; }
};
