#pragma once

#include "DriverCallEventTap.h"
#include "DriverCommand.h"
#include "DriverEvents.h"
#include "DriverNetwork.h"
#include "DriverOptions.h"

#include "assembly/CoreAssembly.h"
#include "engine/calls/CallCoordinating.h"
#include "engine/calls/MRXCallActionManager.h"
#include "signin/MRXLoginManagerDelegate.h"
#include "signin/MRXRootScreen.h"

#include <QObject>

#include <memory>

// The sign-in road and call control of the program without its windows: the program's core,
// with this object in the places of the root screen, the login screen and the call coordinator.
class DriverSession : public QObject, public MRXRootScreen, public MRXLoginManagerDelegates, public CallCoordinating {
    Q_OBJECT
public:
    DriverSession(const DriverOptions &options, DriverEvents &events);
    ~DriverSession() override;

    CoreAssembly &core() { return core_; }

    void signIn();
    void run(const DriverCommand &command);

    // Root-screen side: toasts are printed, so a test sees when a reconnection is scheduled.
    bool showToastWithMessage(const QString &message, bool actionButton, int toastType, int reconnectDuration) override;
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
    void networkReachabilityChanged();
    void setCallFlag(qint64 MRXCall::*flag, bool wanted, void (MRXCallActionManager::*toggle)());
    void recordMissedCall(const MRXVoIPCallPtr &call);

    DriverOptions options_;
    DriverEvents &events_;
    // Before the core: the network the core sees is the one the commands set.
    DriverNetwork network_;
    CoreAssembly core_;
};
