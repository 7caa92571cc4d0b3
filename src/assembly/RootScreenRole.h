#pragma once

#include "signin/MRXRootScreen.h"

// The root-screen role as the core sees it: whatever the core asks for goes to the screen that
// holds the role now, and is not handled while none does. Made once by the assembly.
// It lives in assembly, the layer that makes it and hands it to the core; the window takes it.
// GUI thread only, like every caller: what other threads find is queued there first (the threads
// paragraph of docs/roads.md).
class RootScreenRole : public MRXRootScreen {
public:
    void take(MRXRootScreen *screen);
    // Gives the role up only if this screen still holds it.
    void release(MRXRootScreen *screen);
    MRXRootScreen *holder() const { return screen_; }

    bool showToastWithMessage(const QString &message, bool actionButton, int toastType, int reconnectDuration) override;
    bool removeToastView() override;
    bool showVoicemailButton(bool show) override;
    bool didLogout() override;

private:
    MRXRootScreen *screen_ = nullptr;
};
