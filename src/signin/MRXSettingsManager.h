#pragma once

#include "base/Error.h"
#include "engine/calls/CallStartRefusal.h"
#include "engine/registration/MRXSIPLoginCredentials.h"
#include "signin/ConnectionTransitionTable.h"
#include "signin/MRXConnectionState.h"
#include "signin/ReconnectionPolicy.h"
#include "signin/SipRegistrationService.h"
#include "signin/kazoo/MRXKazooServiceProviderDelegate.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppManager;
class MRXContactsManager;
class MRXKazooServiceProvider;
class MRXRootScreen;
class MRXNetworkWrapper;
class MRXSettingsManagerDelegate;

// The connection manager: takes the user's wish to be signed in through provisioning over
// REST to one registered SIP account, and reacts to sign-out, abort, network loss, sleep and
// wake. Every event is a request to move to a target state; the transition table decides.
// Provider and registration results are queued, so no result ever runs inside a transition.
class MRXSettingsManager : public QObject, public MRXKazooServiceProviderDelegate, public SipRegistrationListener {
    Q_OBJECT
public:
    // Every collaborator is given: a sign-in cannot start without its SIP side.
    struct Dependencies {
        SipRegistrationService &sip;
        MRXContactsManager &contacts;
        AppManager &app;
        // What the window must show: the connecting toast, the voicemail button.
        MRXRootScreen &rootScreen;
        MRXNetworkWrapper &networkWrapper;
        std::function<bool()> isNetworkReachable;
        std::chrono::milliseconds reconnectSecond{1000}; // length of one second of back-off
    };

    explicit MRXSettingsManager(Dependencies dependencies);
    ~MRXSettingsManager() override;

    void loginWithEmail(const QString &email, const QString &password, const QString &account, const QString &proxy,
                        MRXSettingsManagerDelegate *delegate);
    void updateUserEmail(const QString &email, const QString &password, const QString &account, const QString &proxy,
                         MRXSettingsManagerDelegate *delegate);
    void signInWithAuthToken(const QString &token, const QString &proxy, MRXSettingsManagerDelegate *delegate);
    // Both end the session for good: its credentials are dropped, so no wake, network return or
    // retry signs it in again; only a new sign-in brings new ones.
    void logout();
    void abortConnection();
    void handleAfterSystemSleep();
    void handleAfterSystemWakeUp();
    void setNetworkStatus(bool reachable);
    // False when there is nothing to sign in with; the state machine then stays idle.
    bool startReconnection();

    void setCurrentConnectionState(MRXConnectionState target);
    MRXConnectionState currentConnectionState() const { return currentConnectionState_; }
    // Whether something runs that an abort ends: an attempt, its retry wait, or a sleep or network
    // loss that interrupted one.
    bool canAbort() const;
    // Whether the connection lets a call start now, and why not.
    CallStartRefusal callStartRefusal() const;

    unsigned signInMode() const { return signInMode_; }
    int reconnectDuration() const { return reconnectDuration_; }
    bool isReconnectTimerRunning() const { return reconnectTimer_.isActive(); }
    std::chrono::milliseconds reconnectTimerInterval() const { return reconnectTimer_.intervalAsDuration(); }
    void setDelegate(MRXSettingsManagerDelegate *delegate) { settingsDelegate_ = delegate; }

    // Provisioning results.
    bool didReceiveSIPCredentials(const MRXSIPUser &sipUser, const MRXLoginUser &loginUser) override;
    bool didFailToReceiveSIPCredentials(const Error &error, const QString &title, const QString &description) override;
    bool didReceiveRemoteContacts(const QList<MRXRemoteContactEntry> &contacts, const QString &email) override;
    bool didFailToReceiveRemoteContacts(const Error &error, const QString &title, const QString &description) override;
    bool didFailToReceiveVoicemailBox(const Error &error, const QString &title, const QString &description) override;
    bool didFetchVoicemailNumberForUser(const MRXLoginUser &loginUser) override;
    bool didFetchPredefinedFavorites(const QList<MRXPredefinedFavorite> &favorites) override;

    // Registration results.
    void sipDidSuccessfulyRegister() override;
    void sipDidSuccessfulyUnRegister() override;
    void sipDidFailToRegisterWithError(const Error &error) override;

signals:
    void connectionStateChanged(MRXConnectionState state);

private:
    // What a reconnection signs in with, and who hears of it.
    void rememberEmailSignIn(const QString &email, const QString &password, const QString &account,
                             const QString &proxy, MRXSettingsManagerDelegate *delegate);
    void carryOut(ConnectionTransitionTable::Action action);
    // Runs the work on a later turn of the event loop; it is dropped when the manager is gone by then.
    void later(std::function<void()> work);
    // Queues a provisioning result; it is dropped when its provider was replaced or dropped meanwhile.
    void handleProvisioningResult(std::function<void()> handle);

    void queryHTTPProvider();
    void validateAndUpdateHTTPError(const std::optional<Error> &error);
    void retryIfAllowed(const std::optional<Error> &error, ReconnectionPolicy::FailureSource source);
    void startReconnectionProcess(const std::optional<Error> &error);
    void handleTimer();
    // A reconnection needs the e-mail sign-in's three values or a token.
    bool hasSomethingToSignInWith() const;
    void forgetCredentials();
    void initiateSIPRegistration();
    void proceedForUnregistration();
    void abortHttpConnection(bool updateUI);
    void reportLoginSucceeded();
    void reportSipLoginFailed();
    void updateUIAfterLogout();
    void updateUIAfterAbort();
    void showConnectingToast(int reconnectDuration);
    void removeToast();
    void reportMissingDelegateMethod(bool handled);

    bool isNetworkReachable() const;

    Dependencies dependencies_;
    QString email_;
    QString password_;
    QString account_;
    QString proxy_;
    QString authToken_;
    unsigned signInMode_ = 0;
    MRXSettingsManagerDelegate *settingsDelegate_ = nullptr;
    std::unique_ptr<MRXKazooServiceProvider> kazooProvider_;
    quint64 providerGeneration_ = 0;
    MRXConnectionState currentConnectionState_ = ConnectionStateIdle;
    std::optional<Error> httpError_;
    std::optional<Error> sipError_;
    int reconnectDuration_ = 0;
    std::optional<MRXSIPLoginCredentials> sipCredentials_;
    // Set while an unregistration we asked for is under way: only its report is a sign-out.
    bool unregistrationRequested_ = false;
    QTimer reconnectTimer_;
};
