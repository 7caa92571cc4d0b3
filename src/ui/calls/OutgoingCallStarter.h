#pragma once

#include "services/User.h"

#include <QString>

#include <functional>

class MRXCallCoordinatingController;

// The one way every tab and the voicemail button start a call: not without network (the
// "no network" toast already says why) and not without a number. Whether the sign-in and the
// calls present let it start is answered once, by the call list, when the call is placed.
class OutgoingCallStarter {
public:
    OutgoingCallStarter(std::function<bool()> isNetworkReachable, MRXCallCoordinatingController &coordinator);

    void didInitiateCallToNumber(const QString &number, const UserPtr &user);

private:
    std::function<bool()> isNetworkReachable_;
    MRXCallCoordinatingController &coordinator_;
};
