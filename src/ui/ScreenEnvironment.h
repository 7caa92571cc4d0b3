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

// What the root screens work with, handed over by the program (or a test) when it makes them.
struct ScreenEnvironment {
    MRXLoginManager *loginManager = nullptr;
    AppManager *appManager = nullptr;
    // Taken by the screen that owns the window, so the core's toasts reach it.
    RootScreenRole *rootScreen = nullptr;
    MRXVoIPCallManager *voipCallManager = nullptr;
    MRXContactsManager *contacts = nullptr;
    SingleSignOn *singleSignOn = nullptr;
    std::function<bool()> isNetworkReachable;
    // Cancels the pending reconnection wait and signs in again at once.
    std::function<void()> reconnectNow;
    // The unread voicemail count as the message-waiting provider holds it.
    std::function<std::optional<QString>()> unreadVoicemailCount;
    // Places a call through the guarded start of the dial pad (voicemail button, contacts, history),
    // with the entry it was chosen from (null when only a number was typed).
    std::function<void(const QString &number, const UserPtr &entry)> placeCall;
    std::function<QTime()> currentTime = [] { return QTime::currentTime(); };
    std::chrono::milliseconds plainToastLifetime{5000};
    std::chrono::milliseconds countdownTick{1000};
    std::chrono::milliseconds headerFade{1000};

    bool networkReachable() const { return !isNetworkReachable || isNetworkReachable(); }
};
