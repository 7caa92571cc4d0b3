#pragma once

#include "DriverCallEventTap.h"
#include "DriverCommand.h"
#include "DriverEvents.h"
#include "DriverNetwork.h"
#include "DriverOptions.h"
#include "DriverRegistrationTap.h"

#include "engine/calls/CallCoordinating.h"
#include "engine/calls/CallStateManager.h"
#include "engine/calls/MRXCallActionManager.h"
#include "engine/calls/MRXCallStateManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "services/MRXRootScreen.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXLoginManagerDelegate.h"
#include "signin/MRXSettingsManager.h"
#include "signin/SipConnectionService.h"

#include <QObject>

#include <memory>

// The sign-in road and call control of the program without its windows: the real managers,
// with this object in the places of the root screen, the login screen and the call coordinator.
class DriverSession : public QObject, public MRXRootScreen, public MRXLoginManagerDelegates, public CallCoordinating {
    Q_OBJECT
public:
    DriverSession(const DriverOptions &options, DriverEvents &events);
    ~DriverSession() override;

    void signIn();
    void run(const DriverCommand &command);

    // Root-screen side: toasts are printed, so a test sees when a reconnection is scheduled.
    bool showToastWithMessage(const QString &message, bool actionButton, int toastType,
                              int reconnectDuration) override;
    bool removeToastView() override;
    bool showVoicemailButton(bool show) override;

    // Login-screen side.
    bool userDidSignout() override;
    bool userDidFailToLogout(const Error &error, const QString &title, const QString &description) override;
    bool userDidSuccessfullyRegister() override;
    bool didAbortConnectionSuccessfully() override;
    bool didFailToRegisterWithError(const Error &error, const QString &title, const QString &description) override;

    // Call-coordinator side.
    void presentCall(const MRXVoIPCallPtr &call) override;
    void updateCall(const MRXVoIPCallPtr &call) override;
    void shouldUpdateCallStatistics(const MRXCallStatistics &statistics) override;
    void shouldUpdateCallTime(const QString &callTime) override;
    void transferCompletedWithToastMessage(const QString &message) override;

signals:
    void quitRequested();

private:
    void setNetworkReachable(bool reachable);
    void setCallFlag(qint64 MRXCall::*flag, bool wanted, void (MRXCallActionManager::*toggle)());
    void recordMissedCall(const MRXVoIPCallPtr &call);

    DriverOptions options_;
    DriverEvents &events_;
    DriverNetwork network_;

    SipConnectionService sipService_;
    DriverRegistrationTap registrationTap_;
    MRXSettingsManager connection_;
    MRXLoginManager login_;
    DriverCallEventTap callEventTap_;
    MRXVoIPCallManager voipCalls_;
    CallStateManager callState_;
    MRXCallStateManager callStateManager_;
    MRXCallActionManager callActions_;
};
