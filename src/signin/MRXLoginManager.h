#pragma once

#include "signin/MRXSettingsManagerDelegate.h"

#include <QString>

#include <functional>

class MRXLoginManagerDelegates;
class MRXSettingsManager;

enum MRXSignInState : unsigned { SignInStateIdle = 0, SignInStateSigningIn = 1, SignInStateSignedIn = 2 };

// The screens' sign-in API: remembers how the user signed in (e-mail and account in the
// settings, the password in the keyring), starts manual, token and automatic sign-ins,
// decides when a reconnection may start by itself, and passes results on to its delegate.
class MRXLoginManager : public MRXSettingsManagerDelegate {
public:
    struct Dependencies {
        MRXSettingsManager &connection;
        std::function<bool()> isNetworkReachable;
    };

    explicit MRXLoginManager(Dependencies dependencies);

    static QString getUserEmailAddress();
    static QString getUserAccountName();
    static QString getUserPassword();
    // "name:host" names the office host; anything else means the default one.
    static QString getServerProxyAddressForEnteredAccountDetails(const QString &accountText);
    static QString getAccountNameForDetails(const QString &accountText);

    void signInWithUserEmail(const QString &email, const QString &password, const QString &accountText,
                             bool staySignedIn, MRXLoginManagerDelegates *delegate);
    void signInWithAuthToken(const QString &token, const QString &proxy, MRXLoginManagerDelegates *delegate);
    // False when the stored e-mail, account or keyring password is missing: nothing starts then.
    bool initiateAutoSignInWithDelegate(MRXLoginManagerDelegates *delegate);
    void abortConnection();
    void signOut();
    void performRetryMechanism();
    void handleNetworkReachabilityState(bool reachable);
    void updateAndStoreLogoutType(unsigned type);

    bool staySignedIn() const { return staySignedIn_; }
    unsigned signInMode() const { return signInMode_; }
    unsigned appLogoutType() const { return appLogoutType_; }
    void setAppLogoutType(unsigned type) { appLogoutType_ = type; }
    unsigned signInState() const { return signInState_; }
    MRXLoginManagerDelegates *delegate() const { return delegate_; }
    void setDelegate(MRXLoginManagerDelegates *delegate) { delegate_ = delegate; }

    bool didLoginSuccessfullyForUser() override;
    bool didFailToLogin(const Error &error, const QString &title, const QString &description) override;
    bool didLogoutSuccessfully() override;
    bool didAbortConnection(const Error &error, const QString &title, const QString &description) override;
    bool didInitiateRetry() override;

private:
    MRXSettingsManager &connection() const;
    bool isNetworkReachable() const;

    Dependencies dependencies_;
    bool staySignedIn_ = false;
    unsigned signInMode_ = 1;
    unsigned appLogoutType_ = 0;
    unsigned signInState_ = SignInStateIdle;
    MRXLoginManagerDelegates *delegate_ = nullptr;
};
