#pragma once

#include "signin/MRXSettingsManagerDelegate.h"
#include "signin/ReconnectionPolicy.h"

#include <QObject>
#include <QString>

#include <functional>

class AppManager;
class MRXLoginManagerDelegates;
class MRXRootScreen;
class MRXSettingsManager;

enum MRXSignInState : unsigned { SignInStateIdle = 0, SignInStateSigningIn = 1, SignInStateSignedIn = 2 };

// The office host of an account text without one: the login window uses the default host, the
// settings tab the one stored by the last sign-in.
enum class OfficeHostFallback { DefaultHost, StoredHost };

// The screens' sign-in API: remembers how the user signed in (e-mail and account in the
// settings, the password in the keyring), starts manual, token and automatic sign-ins,
// decides when a reconnection may start by itself, and passes results on to its delegate. What the
// keyring's trouble means for the stored password (a keyring that stopped answering, a password it
// would not keep) it tells on the window.
// Its sign-in state is the one "signed in" there is; the logout type it keeps lives in the
// application state, which sleep and wake read as well.
class MRXLoginManager : public QObject, public MRXSettingsManagerDelegate {
    Q_OBJECT
public:
    struct Dependencies {
        MRXSettingsManager &connection;
        AppManager &app;
        // Where the network toasts go.
        MRXRootScreen &rootScreen;
        std::function<bool()> isNetworkReachable;
    };

    explicit MRXLoginManager(Dependencies dependencies);

    static QString getUserEmailAddress();
    static QString getUserAccountName();
    // Answers with the keyring's password for the stored account and e-mail (null when there is
    // none) as a queued call on the context, never while the caller waits.
    static void getUserPassword(QObject *context, std::function<void(const QString &)> answer);
    // "name:host" names the office host; anything else means the fallback.
    static QString getServerProxyAddressForEnteredAccountDetails(const QString &accountText,
                                                                 OfficeHostFallback fallback
                                                                 = OfficeHostFallback::DefaultHost);
    static QString getAccountNameForDetails(const QString &accountText);

    void signInWithUserEmail(const QString &email, const QString &password, const QString &accountText,
                             bool staySignedIn, MRXLoginManagerDelegates *delegate,
                             OfficeHostFallback fallback = OfficeHostFallback::DefaultHost);
    void signInWithAuthToken(const QString &token, const QString &proxy, MRXLoginManagerDelegates *delegate);
    // False when the stored e-mail or account is missing: nothing starts then. Otherwise the sign-in
    // starts once the keyring gives the password; without one the delegate hears
    // didFindNoStoredPassword instead.
    bool initiateAutoSignInWithDelegate(MRXLoginManagerDelegates *delegate);
    // Always answered by the delegate's didAbortConnectionSuccessfully, also when nothing ran.
    void abortConnection();
    // Stores the sign-out at once and ends whatever runs: the session, or an attempt with its
    // provider (the wake's re-sign-in included). True when the end is reported to the delegate
    // later; false when nothing ran.
    bool signOut();
    // A sign-in runs or waits to run again, whoever started it.
    bool isSignInUnderWay() const;
    void performRetryMechanism();
    void handleNetworkReachabilityState(bool reachable);
    void updateAndStoreLogoutType(unsigned type);
    // The user signed out or cancelled: nothing signs in by itself until the user signs in again.
    bool hasUserEndedSession() const;

    bool staySignedIn() const { return staySignedIn_; }
    // A ReconnectionPolicy::SignInMode; a stored one of another value is kept as it is.
    unsigned signInMode() const { return signInMode_; }
    unsigned appLogoutType() const;
    void setAppLogoutType(unsigned type);
    unsigned signInState() const { return signInState_; }
    MRXLoginManagerDelegates *delegate() const { return delegate_; }
    void setDelegate(MRXLoginManagerDelegates *delegate) { delegate_ = delegate; }

    bool didLoginSuccessfullyForUser() override;
    bool didFailToLogin(const Error &error, const QString &title, const QString &description) override;
    bool didLogoutSuccessfully() override;
    bool didAbortConnection(const Error &error, const QString &title, const QString &description) override;
    bool didInitiateRetry() override;

signals:
    // Every change of the sign-in state, so a screen can follow it through retries.
    void signInStateChanged(unsigned state);

private:
    void setSignInState(unsigned state);
    void passwordNotKept();
    void tellOnTheWindow(const QString &key);
    // Any start or stop makes an automatic sign-in's pending keyring answer void; true when one
    // was awaited.
    bool dropAwaitedPassword();
    // A sign-in the user starts ends the ended-session mark, so sleep, wake and retries treat it as
    // any attempt.
    void beginUserSignIn();
    void answerAbortLater();
    MRXSettingsManager &connection() const;
    bool isNetworkReachable() const;

    Dependencies dependencies_;
    // Keyring answers come through it, so none reaches a manager already gone.
    QObject keyringAnswers_;
    // Which automatic sign-in a keyring answer belongs to; any other start or stop moves it on.
    quint64 autoSignInAttempt_ = 0;
    bool waitingForKeyring_ = false;
    // A failed save found while signing in: told on the screen the sign-in brings.
    bool passwordNotKeptHeld_ = false;
    bool staySignedIn_ = false;
    unsigned signInMode_ = ReconnectionPolicy::SignInModeEmail;
    unsigned signInState_ = SignInStateIdle;
    MRXLoginManagerDelegates *delegate_ = nullptr;
};
