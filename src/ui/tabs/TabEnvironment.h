#pragma once

#include "services/User.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class AppManager;
class MRXContactsManager;
class MRXLoginManager;
class MRXRootScreen;

// What the tabs work with, handed over by the main screen (or a test) when it makes them.
struct TabEnvironment {
    MRXContactsManager *contacts = nullptr;
    AppManager *appManager = nullptr;
    MRXLoginManager *loginManager = nullptr;
    // Where the tabs' banners go: the screen that owns the window.
    MRXRootScreen *rootScreen = nullptr;
    // The call start; whether the call may start is answered below it, with a toast saying why not.
    std::function<void(const QString &number, const UserPtr &contact)> initiateCall;
    std::function<bool()> isNetworkReachable;
    // Hands a mailto link to the desktop; replaced in tests.
    std::function<void(const QUrl &)> openUrl;
    std::chrono::milliseconds rowAnimation{200};
    std::chrono::milliseconds expansionDelay{200};
    std::chrono::milliseconds retryAfterSignOut{200};

    bool networkReachable() const { return !isNetworkReachable || isNetworkReachable(); }
    void callNumber(const QString &number, const UserPtr &contact) const
    {
        if (initiateCall)
            initiateCall(number, contact);
    }
};
