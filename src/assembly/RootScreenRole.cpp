#include "assembly/RootScreenRole.h"

void RootScreenRole::take(MRXRootScreen *screen)
{
    screen_ = screen;
}

void RootScreenRole::release(MRXRootScreen *screen)
{
    if (screen_ == screen)
        screen_ = nullptr;
}

bool RootScreenRole::showToastWithMessage(const QString &message, bool actionButton, int toastType,
                                          int reconnectDuration)
{
    MRXRootScreen *screen = holder();
    return screen && screen->showToastWithMessage(message, actionButton, toastType, reconnectDuration);
}

bool RootScreenRole::removeToastView()
{
    MRXRootScreen *screen = holder();
    return screen && screen->removeToastView();
}

bool RootScreenRole::showVoicemailButton(bool show)
{
    MRXRootScreen *screen = holder();
    return screen && screen->showVoicemailButton(show);
}

bool RootScreenRole::didLogout()
{
    MRXRootScreen *screen = holder();
    return screen && screen->didLogout();
}
