#include "ui/assembly/CallWindowParts.h"

#include "assembly/CoreAssembly.h"
#include "assembly/RootScreenRole.h"
#include "engine/calls/MRXCallStateManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "platform/FreedesktopNotifier.h"
#include "services/MRXContactsManager.h"
#include "ui/calls/DialPadViewController.h"
#include "ui/calls/MRXActiveCallViewController.h"
#include "ui/calls/MRXDialPadBaseViewController.h"
#include "ui/calls/RingTonePlayer.h"
#include "ui/main/ViewController.h"

#include <QPointer>

CallWindowParts::CallWindowParts(CoreAssembly &core, AppManager &appManager, std::function<bool()> isNetworkReachable)
    : core_(core)
    , ringTone_(std::make_unique<RingTonePlayer>())
    , notifier_(std::make_unique<FreedesktopNotifier>())
    , coordinator_({core.voipCalls(), core.callState(), core.contacts(), appManager, core.rootScreen(), *ringTone_,
                    *notifier_, windowAccess_, isNetworkReachable})
    , services_{core.voipCalls(), core.callActions(), core.contacts(), KeyTones::player()}
    , callViewCoordinator_(services_, coordinator_)
    , callStarter_(isNetworkReachable, coordinator_)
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
    auto *keypad = new DialPadViewController(callStarter_, core_.contacts(), core_.rootScreen(), services_.keyTones);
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

void CallWindowParts::attachToMainScreen(ViewController &main, QWidget *window)
{
    setApplicationWindow(window);
    auto *dialPadTab = static_cast<MRXDialPadBaseViewController *>(makeDialPadTab());
    main.setTabContent(ViewController::DialpadTab, dialPadTab);
    QPointer<ViewController> screen(&main);
    setOverlayPlace({[screen](QWidget *callScreen) {
                         if (screen)
                             screen->showCallOverlay(callScreen);
                         else
                             callScreen->deleteLater();
                     },
                     [screen] {
                         if (screen)
                             screen->removeCallOverlay();
                     },
                     [screen] { return screen && screen->callOverlay(); },
                     [screen, dialPadTab = QPointer<MRXDialPadBaseViewController>(dialPadTab)] {
                         if (screen)
                             screen->showTabWithoutChoosing(ViewController::DialpadTab);
                         if (dialPadTab)
                             dialPadTab->switchToAppropriateTab();
                     },
                     // Back to the tab the user chose, also when the call was in the dial pad.
                     [screen] {
                         if (screen)
                             screen->removeCallOverlay();
                     }});
    QObject::connect(&main, &QObject::destroyed, &coordinator_, [this] { clearOverlayPlace(); });
}

void CallWindowParts::placeCall(const QString &number, const UserPtr &entry)
{
    callStarter_.didInitiateCallToNumber(number, entry);
}
