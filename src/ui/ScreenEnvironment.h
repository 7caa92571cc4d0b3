#pragma once

#include "services/User.h"

#include <QString>
#include <QTime>

#include <chrono>
#include <functional>
#include <optional>

class AppManager;
class MRXContactsManager;
class MRXLoginManager;
class MRXVoIPCallManager;
class RootScreenRole;
class SingleSignOn;

// What the root screens work with, handed over by the window assembly (or a test) when it makes
// them. Every collaborator and every closure is given: a screen never checks for one.
struct ScreenEnvironment {
    MRXLoginManager &loginManager;
    AppManager &appManager;
    // Taken by the screen that owns the window, so the core's toasts reach it.
    RootScreenRole &rootScreen;
    MRXVoIPCallManager &voipCallManager;
    MRXContactsManager &contacts;
    SingleSignOn &singleSignOn;
    std::function<bool()> isNetworkReachable;
    // Cancels the pending reconnection wait and signs in again at once.
    std::function<void()> reconnectNow;
    // The unread voicemail count as the message-waiting provider holds it.
    std::function<std::optional<QString>()> unreadVoicemailCount;
    // The one call road (the call window's guarded start), for the voicemail button, contacts and
    // history, with the entry the call was chosen from (null when only a number was typed).
    std::function<void(const QString &number, const UserPtr &entry)> placeCall;
    std::function<QTime()> currentTime = [] { return QTime::currentTime(); };
    std::chrono::milliseconds plainToastLifetime{5000};
    std::chrono::milliseconds countdownTick{1000};
    std::chrono::milliseconds headerFade{1000};
};
