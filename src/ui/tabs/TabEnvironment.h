#pragma once

#include "services/User.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class AppManager;
class MRXContactsManager;
class MRXRootScreen;

// What the tabs work with, handed over by the window assembly (or a test) when it makes them.
// Every collaborator and the call start are given: a tab never checks for one.
struct TabEnvironment {
    MRXContactsManager &contacts;
    AppManager &appManager;
    // Where the tabs' banners go: the screen that owns the window.
    MRXRootScreen &rootScreen;
    // The one call road (the call window's guarded start); whether the call may start is answered
    // below it, with a toast saying why not.
    std::function<void(const QString &number, const UserPtr &contact)> placeCall;
    // Hands a mailto link to the desktop; replaced in tests.
    std::function<void(const QUrl &)> openUrl = &TabEnvironment::openOnTheDesktop;
    std::chrono::milliseconds rowAnimation{200};
    std::chrono::milliseconds expansionDelay{200};
    std::chrono::milliseconds retryAfterSignOut{200};

    static void openOnTheDesktop(const QUrl &url);
};
