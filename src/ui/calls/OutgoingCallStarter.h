#pragma once

#include "services/User.h"

#include <QString>

#include <functional>

class AppManager;
class MRXCallCoordinatingController;
class MRXVoIPCallManager;

// The one guarded way every tab and the voicemail button start a call: not without network,
// not while a call exists or the sign-in is not complete (with a toast saying why), not without
// a number or a signed-in user.
class OutgoingCallStarter {
public:
    OutgoingCallStarter(std::function<bool()> isNetworkReachable, MRXVoIPCallManager &calls, AppManager &appManager,
                        MRXCallCoordinatingController &coordinator);

    void didInitiateCallToNumber(const QString &number, const UserPtr &user);

private:
    std::function<bool()> isNetworkReachable_;
    MRXVoIPCallManager &calls_;
    AppManager &appManager_;
    MRXCallCoordinatingController &coordinator_;
};
