#pragma once

#include "services/User.h"

#include <QString>

#include <functional>

class AppManager;
class MRXCallCoordinatingController;
class MRXRootScreen;
class MRXVoIPCallManager;

// The one guarded way every tab and the voicemail button start a call: not without network,
// not while a call exists, not without a number or a signed-in user.
class OutgoingCallStarter {
public:
    OutgoingCallStarter(std::function<bool()> isNetworkReachable, MRXVoIPCallManager &calls, AppManager &appManager,
                        MRXRootScreen &rootScreen, MRXCallCoordinatingController &coordinator);

    void didInitiateCallToNumber(const QString &number, const UserPtr &user);

private:
    std::function<bool()> isNetworkReachable_;
    MRXVoIPCallManager &calls_;
    AppManager &appManager_;
    MRXRootScreen &rootScreen_;
    MRXCallCoordinatingController &coordinator_;
};
