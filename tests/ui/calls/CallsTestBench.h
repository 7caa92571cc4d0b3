#pragma once

#include "engine/calls/FakeSipCallOperations.h"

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
#include "services/MRXRootScreen.h"
#include "signin/MRXNetworkMonitor.h"
#include "support/TempDataFolder.h"
#include "ui/calls/ApplicationWindowAccess.h"
#include "ui/calls/CallOverlayController.h"
#include "ui/calls/DialPadViewController.h"
#include "ui/calls/MRXActiveCallViewController.h"
#include "ui/calls/MRXCallCoordinatingController.h"
#include "ui/calls/MRXCallViewCoordinator.h"
#include "ui/calls/MRXDialPadBaseViewController.h"
#include "ui/calls/OutgoingCallStarter.h"
#include "ui/calls/RingTone.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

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

// The real call managers over a scripted SIP side, with the call coordinator, the call screens,
// the dial-pad tab and a stand-in main window holding the overlay and the tabs.
class CallsTestBench : public ::testing::Test {
protected:
    static constexpr unsigned kSignedIn = 2;
    static constexpr int kCallId = 7;

    CallsTestBench()
    {
        callManager.setCallManagerDelegate(&facade);
        actions.setStatisticsWindowFactory(&statisticsWindows);
        stateManager.setCallCoordinator(&coordinator);
        coordinator.setCallScreenHost(&overlay);
        AppRootScreen::set(&root);
        appManager.setLoggedInUser(std::make_shared<User>());
        appManager.setRingToneSelected(QStringLiteral("quillring"));

        window.resize(364, 560);
        auto *stack = new QStackedLayout(&window);
        stack->setStackingMode(QStackedLayout::StackAll);
        tabs = new QWidget(&window);
        auto *tabLayout = new QStackedLayout(tabs);
        tabLayout->addWidget(dialPadTab);
        stack->addWidget(tabs);
        window.show();
    }

    ~CallsTestBench() override { AppRootScreen::release(&root); }

    void networkGoes()
    {
        networkUp = false;
        NotificationCenter::defaultCenter().post(MRXNetworkMonitor::stateChangedNotificationName());
    }

    void incomingCall(int callId = kCallId) { callManager.didRecieveIncomingCall(callInfo(callId, 2)); }
    void callState(int state, int statusCode = 0, int callId = kCallId)
    {
        callManager.callStateChangedForCall(callInfo(callId, state, statusCode));
    }
    // Dials through the keypad's call button and lets the SIP side accept the placement.
    void dial(const QString &number)
    {
        sip.placement = callInfo(kCallId, 1);
        dialPad->dialTextField()->setText(number);
        QTest::mouseClick(dialPad->callButton(), Qt::LeftButton);
    }
    void connectOutgoingCall(const QString &number = QStringLiteral("1001"))
    {
        dial(number);
        callState(3);
        callState(5);
    }
    void connectIncomingCall()
    {
        incomingCall();
        actions.acceptCall();
        callState(5);
    }

    QStringList historyTypes() const
    {
        QStringList types;
        for (const UserPtr &entry : contacts.getSavedContacts())
            types << entry->callType;
        return types;
    }

    QWidget *overlayScreen() const { return overlayScreen_; }
    QWidget *midCallScreen() const { return dialPadTab->activeCall()->callView(); }

    TempDataFolder dataFolder;
    FakeSipCallOperations sip;
    CallStatisticsManager statistics{sip};
    CallManager callManager{sip, statistics};
    unsigned signInState = kSignedIn;
    MRXVoIPCallManager calls{[this](const QString &number) { return callManager.makeCall(number); },
                             [this] { return signInState; }};
    CallStateManager callStates;
    MRXCallStateManager stateManager{calls, callStates};
    FacadeStandIn facade{stateManager};
    MRXContactsManager contacts;
    MRXCallActionManager actions{calls, callStates, contacts};
    CountingStatisticsWindows statisticsWindows;
    AppManager appManager;
    RecordingRingTone ringTone;
    RecordingNotifier notifier;
    ScriptedWindow windowAccess;
    RecordingRootScreen root;
    bool networkUp = true;
    QStringList tones;
    MRXCallCoordinatingController coordinator{{calls, callStates, contacts, appManager, ringTone, notifier,
                                               windowAccess, [this] { return networkUp; }, std::chrono::milliseconds(0),
                                               std::chrono::milliseconds(10)}};
    CallScreenServices services{&calls,
                                &actions,
                                &contacts,
                                KeyTones{[] {}, [this](const QString &key) { tones << key; }, [] {}},
                                std::chrono::milliseconds(0),
                                std::chrono::milliseconds(0)};
    MRXCallViewCoordinator callViewCoordinator{services, coordinator};
    OutgoingCallStarter callStarter{[this] { return networkUp; }, calls, appManager, coordinator};

    QWidget window;
    QWidget *tabs = nullptr;
    DialPadViewController *dialPad = new DialPadViewController(callStarter, contacts, services.keyTones);
    MRXDialPadBaseViewController *dialPadTab
        = new MRXDialPadBaseViewController(new MRXActiveCallViewController(callViewCoordinator, calls), dialPad, calls);
    QPointer<QWidget> overlayScreen_;
    int restoredTabs = 0;
    CallOverlayController overlay{callViewCoordinator,
                                  {[this](QWidget *screen) {
                                       overlayScreen_ = screen;
                                       screen->setParent(&window);
                                       screen->setGeometry(window.rect());
                                       screen->show();
                                       screen->raise();
                                   },
                                   [this] {
                                       if (overlayScreen_)
                                           overlayScreen_->deleteLater();
                                       overlayScreen_ = nullptr;
                                   },
                                   [this] { return overlayScreen_ != nullptr; },
                                   [this] { dialPadTab->switchToAppropriateTab(); }, [this] { ++restoredTabs; }}};
};
