#pragma once

#include "services/User.h"

#include <QString>

// The window side of the call screens: where the incoming and outgoing screens are laid over
// the tabs, and where a confirmed call moves into the dial-pad tab. The main window implements
// it; the login window does not, so while it is shown only the notification and tone announce a call.
class CallScreenHost {
public:
    virtual ~CallScreenHost() = default;
    virtual void showIncomingCallScreenForContact(const UserPtr &contact) = 0;
    virtual void showOutgoingCallScreenForContact(const UserPtr &contact, const QString &extension) = 0;
    virtual void showCallConfirmedScreen() = 0;
    virtual void removeCallScreenForCall() = 0;
};
