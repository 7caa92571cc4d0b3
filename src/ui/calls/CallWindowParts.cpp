#include "ui/calls/CallWindowParts.h"

#include "assembly/CoreAssembly.h"
#include "engine/calls/MRXCallStateManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "platform/FreedesktopNotifier.h"
#include "services/MRXContactsManager.h"
#include "ui/calls/DialPadViewController.h"
#include "ui/calls/MRXActiveCallViewController.h"
#include "ui/calls/MRXDialPadBaseViewController.h"
#include "ui/calls/RingTonePlayer.h"

CallWindowParts::CallWindowParts(CoreAssembly &core, AppManager &appManager, std::function<bool()> isNetworkReachable)
    : core_(core)
    , ringTone_(std::make_unique<RingTonePlayer>())
    , notifier_(std::make_unique<FreedesktopNotifier>())
    , coordinator_({core.voipCalls(), core.callState(), core.contacts(), appManager, *ringTone_, *notifier_,
                    windowAccess_, isNetworkReachable})
    , services_{&core.voipCalls(), &core.callActions(), &core.contacts(), KeyTones::player()}
    , callViewCoordinator_(services_, coordinator_)
    , callStarter_(isNetworkReachable, core.voipCalls(), appManager, coordinator_)
{
    core_.callStateManager().setCallCoordinator(&coordinator_);
}

CallWindowParts::~CallWindowParts()
{
    core_.callStateManager().setCallCoordinator(nullptr);
    coordinator_.setCallScreenHost(nullptr);
}

QWidget *CallWindowParts::makeDialPadTab()
{
    auto *keypad = new DialPadViewController(callStarter_, core_.contacts(), services_.keyTones);
    auto *activeCall = new MRXActiveCallViewController(callViewCoordinator_, core_.voipCalls());
    return new MRXDialPadBaseViewController(activeCall, keypad, core_.voipCalls());
}

void CallWindowParts::setOverlayPlace(const CallOverlayController::Place &place)
{
    overlay_ = std::make_unique<CallOverlayController>(callViewCoordinator_, place);
    coordinator_.setCallScreenHost(overlay_.get());
}

void CallWindowParts::clearOverlayPlace()
{
    coordinator_.setCallScreenHost(nullptr);
    overlay_.reset();
}

void CallWindowParts::placeCall(const QString &number)
{
    callStarter_.didInitiateCallToNumber(number, core_.contacts().getContactForExtension(number));
}
