#pragma once

#include "ui/calls/CallScreenHost.h"

#include <functional>

class MRXCallViewCoordinator;
class QWidget;

// The main window's side of the call screens: the incoming or outgoing screen laid over the tabs
// (never two at once), the connected call moved into the dial-pad tab, and back to the user's tab
// when the call is over.
class CallOverlayController : public CallScreenHost {
public:
    // What the main window offers for it.
    struct Place {
        std::function<void(QWidget *screen)> showOverlay; // takes the screen as its child
        std::function<void()> removeOverlay;
        std::function<bool()> hasOverlay;
        std::function<void()> showDialPadTabWithCall;
        std::function<void()> restoreSelectedTab;
    };

    CallOverlayController(MRXCallViewCoordinator &callViewCoordinator, Place place);

    void showIncomingCallScreenForContact(const UserPtr &contact) override;
    void showOutgoingCallScreenForContact(const UserPtr &contact, const QString &extension) override;
    void showCallConfirmedScreen() override;
    void removeCallScreenForCall() override;

private:
    void showOverlay(QWidget *screen);

    MRXCallViewCoordinator &callViewCoordinator_;
    Place place_;
};
