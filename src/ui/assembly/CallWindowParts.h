#pragma once

#include "ui/calls/CallOverlayController.h"
#include "ui/calls/MRXCallCoordinatingController.h"
#include "ui/calls/MRXCallViewCoordinator.h"
#include "ui/calls/OutgoingCallStarter.h"
#include "ui/calls/WidgetWindowAccess.h"

#include <functional>
#include <memory>

class AppManager;
class CoreAssembly;
class DesktopNotifier;
class RingTonePlayer;
class ViewController;

// The call side of the window as the window assembly wires it over the core: the call coordinator
// registered with the engine, the ring tone, the desktop notifications, the call screens, the
// guarded call start and the dial-pad tab. The main window gives it a place for the call overlay.
// Its guarded start is the one road of every call a screen starts.
class CallWindowParts {
public:
    CallWindowParts(CoreAssembly &core, AppManager &appManager, std::function<bool()> isNetworkReachable);
    ~CallWindowParts();
    CallWindowParts(const CallWindowParts &) = delete;
    CallWindowParts &operator=(const CallWindowParts &) = delete;

    void setApplicationWindow(QWidget *window) { windowAccess_.setWindow(window); }
    // The dial-pad tab, made for the main window, which takes it as its child.
    QWidget *makeDialPadTab();
    // Call screens go to this place from now on; without one (login window) only the tone and
    // notification announce a call.
    void setOverlayPlace(const CallOverlayController::Place &place);
    void clearOverlayPlace();
    // Puts the dial-pad tab into a new main screen and lays the call screens over its tabs, until
    // that screen goes.
    void attachToMainScreen(ViewController &main, QWidget *window);
    // Places a call through the guarded start, as the dial pad does, for the entry the user chose
    // (voicemail button, contacts, history).
    void placeCall(const QString &number, const UserPtr &entry);

private:
    CoreAssembly &core_;
    std::unique_ptr<RingTonePlayer> ringTone_;
    std::unique_ptr<DesktopNotifier> notifier_;
    WidgetWindowAccess windowAccess_;
    MRXCallCoordinatingController coordinator_;
    CallScreenServices services_;
    MRXCallViewCoordinator callViewCoordinator_;
    OutgoingCallStarter callStarter_;
    std::unique_ptr<CallOverlayController> overlay_;
};
