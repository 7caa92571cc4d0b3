#pragma once

#include "base/NotificationCenter.h"
#include "engine/calls/CallManager.h"
#include "engine/calls/CallManagerProtocol.h"
#include "engine/calls/CallStateManager.h"
#include "engine/calls/CallStatisticsManager.h"
#include "engine/calls/MRXCallActionManager.h"
#include "engine/calls/MRXCallDelegate.h"
#include "engine/calls/MRXCallStateManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "engine/calls/StatisticsWindowFactory.h"
#include "platform/DesktopNotifier.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "signin/MRXRootScreen.h"
#include "ui/calls/ApplicationWindowAccess.h"
#include "ui/calls/CallOverlayController.h"
#include "ui/calls/DialPadViewController.h"
#include "ui/calls/MRXActiveCallViewController.h"
#include "ui/calls/MRXCallCoordinatingController.h"
#include "ui/calls/MRXCallViewCoordinator.h"
#include "ui/calls/MRXDialPadBaseViewController.h"
#include "ui/calls/OutgoingCallStarter.h"
#include "ui/calls/RingTone.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <memory>

class SipCallOperations;

// Hands the call manager's events to the call-state manager, as the SIP facade does.
class FacadeStandIn : public CallManagerProtocol {
public:
    explicit FacadeStandIn(MRXCallDelegate &delegate)
        : delegate_(delegate)
    {
    }
    void didRecieveIncomingCall(const MRXCallPtr &call) override { delegate_.didRecieveIncomingCall(call); }
    void callStateChangedForCall(const MRXCallPtr &call) override { delegate_.callStateChangedForCall(call); }
    void didSucceedToTransferCall() override { delegate_.didSucceedToTransferCall(); }
    void didFailToTransferCallWithError(const Error &error) override
    {
        delegate_.didFailToTransferCallWithError(error);
    }

private:
    MRXCallDelegate &delegate_;
};

class RecordingRingTone : public RingTone {
public:
    void playLooping(const QString &name) override
    {
        played << name;
        playing = true;
    }
    void stop() override { playing = false; }
    bool isPlaying() const override { return playing; }

    QStringList played;
    bool playing = false;
};

// "post <tag> <title> <body> <actions joined by |>" and "withdraw <tag>".
class RecordingNotifier : public DesktopNotifier {
public:
    void post(const QString &tag, const QString &title, const QString &body, const QStringList &actions) override
    {
        events << QStringLiteral("post %1 %2 %3 %4").arg(tag, title, body, actions.join(u'|'));
        shown.insert(tag);
    }
    void withdraw(const QString &tag) override
    {
        events << "withdraw " + tag;
        shown.remove(tag);
    }
    void press(const QString &tag, const QString &action) { emit actionInvoked(tag, action); }

    QStringList events;
    QSet<QString> shown;
};

class ScriptedWindow : public ApplicationWindowAccess {
public:
    bool isApplicationActive() const override { return active; }
    bool isWindowMain() const override { return main; }
    void bringWindowToFront() override { ++broughtToFront; }

    bool active = false;
    bool main = false;
    int broughtToFront = 0;
};

class RecordingRootScreen : public MRXRootScreen {
public:
    bool showToastWithMessage(const QString &message, bool, int type, int) override
    {
        toasts << message;
        types << type;
        return true;
    }
    QStringList toasts;
    QList<int> types;
};

class CountingStatisticsWindows : public StatisticsWindowFactory {
public:
    struct Window : StatisticsWindow {
        explicit Window(int &shown)
            : shown(shown)
        {
        }
        void showAndRaise() override { ++shown; }
        void close() override { }
        int &shown;
    };
    std::unique_ptr<StatisticsWindow> createStatisticsWindow() override
    {
        ++created;
        return std::make_unique<Window>(shown);
    }
    int created = 0;
    int shown = 0;
};

// The call side of the window as the program wires it, over the SIP side it is given: the real call
// managers, the call coordinator, the call screens and the dial-pad tab, in a stand-in main window
// that holds the call overlay. Ring tone, notifications, the window's focus and toasts are recorded.
class CallWindowRig {
public:
    explicit CallWindowRig(SipCallOperations &sip);
    ~CallWindowRig();
    CallWindowRig(const CallWindowRig &) = delete;
    CallWindowRig &operator=(const CallWindowRig &) = delete;

    // Types the number into the keypad and presses its call button.
    void clickCall(const QString &number);
    QWidget *overlayScreen() const { return overlayScreen_; }
    QWidget *midCallScreen() const { return dialPadTab->activeCall()->callView(); }
    QStringList historyTypes() const;

    CallStatisticsManager statistics;
    CallManager callManager;
    CallStartRefusal signInRefusal = CallStartRefusal::None; // what the connection manager would answer
    MRXVoIPCallManager calls;
    CallStateManager callStates;
    MRXCallStateManager stateManager;
    FacadeStandIn facade;
    AppManager appManager;
    MRXContactsManager contacts{appManager};
    MRXCallActionManager actions;
    CountingStatisticsWindows statisticsWindows;
    RecordingRingTone ringTone;
    RecordingNotifier notifier;
    ScriptedWindow windowAccess;
    RecordingRootScreen root;
    bool networkUp = true;
    QStringList tones;
    MRXCallCoordinatingController coordinator;
    CallScreenServices services;
    MRXCallViewCoordinator callViewCoordinator;
    OutgoingCallStarter callStarter;

    QWidget window;
    DialPadViewController *dialPad;
    MRXDialPadBaseViewController *dialPadTab;
    int restoredTabs = 0;

private:
    QPointer<QWidget> overlayScreen_;

public:
    CallOverlayController overlay;
};
