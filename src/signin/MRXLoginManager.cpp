#include "signin/MRXLoginManager.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "base/UserDefaults.h"
#include "platform/PQKeychain.h"
#include "services/AppManager.h"
#include "signin/MRXLoginManagerDelegate.h"
#include "signin/MRXRootScreen.h"
#include "signin/MRXSettingsManager.h"
#include "signin/ReconnectionPolicy.h"
#include "signin/kazoo/MRXNetworkGlobalConstants.h"

#include <utility>

using ReconnectionPolicy::SignInModeEmail;
using ReconnectionPolicy::SignInModeNone;
using ReconnectionPolicy::SignInModeToken;

namespace {

const QString kLastSignInMode = QStringLiteral("Last signin mode");
const QString kAutologin = QStringLiteral("Autologin");
const QString kLogoutType = QStringLiteral("Logout type");
const QString kUserEmail = QStringLiteral("User Email");
const QString kUserAccount = QStringLiteral("User Account");

QString storedText(const QString &key)
{
    return UserDefaults::contains(key) ? UserDefaults::value(key).toString() : QString();
}

QString withoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' '));
}

} // namespace

MRXLoginManager::MRXLoginManager(Dependencies dependencies)
    : dependencies_(std::move(dependencies))
{
    const unsigned mode = UserDefaults::value(kLastSignInMode, SignInModeEmail).toUInt();
    signInMode_ = mode == SignInModeNone ? SignInModeEmail : mode;
    staySignedIn_ = UserDefaults::value(kAutologin, false).toBool();
    setAppLogoutType(UserDefaults::value(kLogoutType, 0).toUInt());
    NotificationCenter::defaultCenter().addObserver(
        &keyringAnswers_, QString::fromLatin1(PQKeychain::kStalledNotification),
        [this](const Notification &) { tellOnTheWindow(QStringLiteral("keyring_not_answering")); });
}

void MRXLoginManager::tellOnTheWindow(const QString &key)
{
    dependencies_.rootScreen.showToastWithMessage(StringTable::text(key), false, MRXRootScreen::ToastPlain, 0);
}

void MRXLoginManager::passwordNotKept()
{
    if (signInState_ == SignInStateSigningIn) {
        passwordNotKeptHeld_ = true;
        return;
    }
    tellOnTheWindow(QStringLiteral("keyring_password_not_kept"));
}

unsigned MRXLoginManager::appLogoutType() const
{
    return dependencies_.app.appLogoutType();
}

void MRXLoginManager::setAppLogoutType(unsigned type)
{
    dependencies_.app.setAppLogoutType(type);
}

bool MRXLoginManager::hasUserEndedSession() const
{
    return appLogoutType() == eAppLogoutTypeUserSignOut || appLogoutType() == eAppLogoutTypeAborted;
}

void MRXLoginManager::setSignInState(unsigned state)
{
    if (signInState_ == state)
        return;
    signInState_ = state;
    emit signInStateChanged(state);
}

QString MRXLoginManager::getUserEmailAddress()
{
    return storedText(kUserEmail);
}

QString MRXLoginManager::getUserAccountName()
{
    return storedText(kUserAccount);
}

void MRXLoginManager::getUserPassword(QObject *context, std::function<void(const QString &)> answer)
{
    PQKeychain::passwordForService(
        getUserAccountName(), getUserEmailAddress(), context,
        [answer = std::move(answer)](const PQKeychain::Answer &stored) {
            if (!stored.succeeded())
                APP_LOG_INFO(QStringLiteral("No password from the keyring: %1").arg(stored.error.description));
            answer(stored.password());
        });
}

QString MRXLoginManager::getServerProxyAddressForEnteredAccountDetails(const QString &accountText,
                                                                       OfficeHostFallback fallback)
{
    const QStringList parts = accountText.split(QLatin1Char(':'));
    if (!accountText.isNull() && parts.size() == 2)
        return withoutBlanks(parts.at(1));
    return fallback == OfficeHostFallback::StoredHost ? MRXNetworkGlobalConstants::getOfficeHost()
                                                      : MRXNetworkGlobalConstants::getDefaultOfficeHost();
}

QString MRXLoginManager::getAccountNameForDetails(const QString &accountText)
{
    if (accountText.isNull())
        return QString(QLatin1String(""));
    return withoutBlanks(accountText.split(QLatin1Char(':')).first());
}

void MRXLoginManager::signInWithUserEmail(const QString &email, const QString &password, const QString &accountText,
                                          bool staySignedIn, MRXLoginManagerDelegates *delegate,
                                          OfficeHostFallback fallback)
{
    const QString proxy = getServerProxyAddressForEnteredAccountDetails(accountText, fallback);
    delegate_ = delegate;
    staySignedIn_ = staySignedIn;
    signInMode_ = SignInModeEmail;
    beginUserSignIn();
    UserDefaults::setValue(kAutologin, staySignedIn);
    UserDefaults::setValue(kLastSignInMode, SignInModeEmail);
    UserDefaults::setValue(kUserEmail, email);
    UserDefaults::setValue(kUserAccount, accountText);
    UserDefaults::sync();
    dropAwaitedPassword();
    passwordNotKeptHeld_ = false;
    // The sign-in goes ahead at once; the keyring keeps the password in its own time.
    PQKeychain::setPassword(password, accountText, email, &keyringAnswers_, [this](const PQKeychain::Answer &saved) {
        if (saved.succeeded())
            return;
        APP_LOG_WARN(QStringLiteral("The password could not be kept in the keyring: %1").arg(saved.error.description));
        // A save given up may still land when the keyring answers again; the stall is told anyway.
        if (saved.error.code != PQKeychain::kNoAnswer)
            passwordNotKept();
    });
    connection().loginWithEmail(email, password, getAccountNameForDetails(accountText), proxy, this);
}

void MRXLoginManager::signInWithAuthToken(const QString &token, const QString &proxy,
                                          MRXLoginManagerDelegates *delegate)
{
    beginUserSignIn();
    dropAwaitedPassword();
    passwordNotKeptHeld_ = false;
    delegate_ = delegate;
    signInMode_ = SignInModeToken;
    UserDefaults::setValue(kLastSignInMode, SignInModeToken);
    UserDefaults::sync();
    connection().signInWithAuthToken(token, proxy, this);
}

bool MRXLoginManager::initiateAutoSignInWithDelegate(MRXLoginManagerDelegates *delegate)
{
    APP_LOG_INFO(QStringLiteral("initiateAutoSignInWithDelegate"));
    delegate_ = delegate;
    const QString email = getUserEmailAddress();
    const QString accountText = getUserAccountName();
    if (email.isNull() || accountText.isNull())
        return false;
    signInMode_ = SignInModeEmail;
    setSignInState(SignInStateSigningIn);
    dropAwaitedPassword();
    const quint64 attempt = autoSignInAttempt_;
    waitingForKeyring_ = true;
    getUserPassword(&keyringAnswers_, [this, attempt, email, accountText](const QString &password) {
        if (attempt != autoSignInAttempt_)
            return;
        waitingForKeyring_ = false;
        if (password.isNull()) {
            setSignInState(SignInStateIdle);
            if (delegate_)
                delegate_->didFindNoStoredPassword();
            return;
        }
        connection().loginWithEmail(email, password, getAccountNameForDetails(accountText),
                                    getServerProxyAddressForEnteredAccountDetails(accountText), this);
    });
    return true;
}

void MRXLoginManager::beginUserSignIn()
{
    setAppLogoutType(eAppLogoutTypeNone);
    setSignInState(SignInStateSigningIn);
}

void MRXLoginManager::abortConnection()
{
    APP_LOG_INFO(QStringLiteral("abortConnection"));
    setSignInState(SignInStateIdle);
    // Nothing has reached the connection yet: the keyring's answer is simply dropped.
    if (dropAwaitedPassword()) {
        answerAbortLater();
        return;
    }
    const MRXConnectionState before = connection().currentConnectionState();
    connection().abortConnection();
    // Nothing ran that could report the abort: the screens hear of it all the same.
    if (before == ConnectionStateIdle || before == ConnectionStateSipLoggedOut)
        answerAbortLater();
}

void MRXLoginManager::answerAbortLater()
{
    QMetaObject::invokeMethod(
        &keyringAnswers_,
        [this] {
            if (delegate_)
                delegate_->didAbortConnectionSuccessfully();
        },
        Qt::QueuedConnection);
}

bool MRXLoginManager::isSignInUnderWay() const
{
    return signInState_ == SignInStateSigningIn || waitingForKeyring_
        || (connection().canAbort() && connection().currentConnectionState() != ConnectionStateSipLogoutInProgress);
}

bool MRXLoginManager::signOut()
{
    APP_LOG_INFO(QStringLiteral("signOut"));
    // Stored at once: the sign-out holds through a sleep, a lost network or a quit before it completes.
    updateAndStoreLogoutType(eAppLogoutTypeUserSignOut);
    switch (connection().currentConnectionState()) {
    case ConnectionStateSipLoggedIn:
        connection().logout();
        return true;
    case ConnectionStateSipLogoutInProgress:
        return true;
    default:
        break;
    }
    // An attempt, its retry wait or an interrupted one (a wake's re-sign-in too) has no session to
    // end: signing out aborts it and drops its provider.
    if (waitingForKeyring_ || connection().canAbort()) {
        abortConnection();
        return true;
    }
    setSignInState(SignInStateIdle);
    // Nothing runs, but the session's credentials still go.
    connection().logout();
    return false;
}

void MRXLoginManager::performRetryMechanism()
{
    APP_LOG_INFO(QStringLiteral("performRetryMechanism"));
    const unsigned type = appLogoutType();
    const bool mayReconnect = type == 0 || type == 2 || type == 4;
    if (!isNetworkReachable() || signInState_ == SignInStateSigningIn || signInState_ == SignInStateSignedIn
        || !mayReconnect)
        return;
    dependencies_.rootScreen.removeToastView();
    if (connection().startReconnection())
        setSignInState(SignInStateSigningIn);
}

void MRXLoginManager::handleNetworkReachabilityState(bool reachable)
{
    APP_LOG_INFO(QStringLiteral("network state %1").arg(reachable ? 1 : 0));
    if (reachable) {
        if (signInState_ == SignInStateSigningIn || signInState_ == SignInStateSignedIn)
            return;
        connection().setNetworkStatus(true);
        performRetryMechanism();
        dependencies_.rootScreen.removeToastView();
        return;
    }
    connection().setNetworkStatus(false);
    if (signInState_ == SignInStateSignedIn)
        setAppLogoutType(eAppLogoutTypeNetworkLost);
    setSignInState(SignInStateIdle);
    dependencies_.rootScreen.showToastWithMessage(StringTable::text(QStringLiteral("no_network")), false,
                                                  MRXRootScreen::ToastPersistent, 0);
}

void MRXLoginManager::updateAndStoreLogoutType(unsigned type)
{
    setAppLogoutType(type);
    UserDefaults::setValue(kLogoutType, type);
    UserDefaults::sync();
}

bool MRXLoginManager::didLoginSuccessfullyForUser()
{
    APP_LOG_INFO(QStringLiteral("didLoginSuccessfullyForUser"));
    // Every sign-in the user starts clears the mark, and nothing else starts one while it is set:
    // this success belongs to an attempt the user ended after it began, and the end stands.
    if (hasUserEndedSession()) {
        APP_LOG_INFO(QStringLiteral("Signed in after the user ended the session; signing out again"));
        // After this transition has stored the signed-in state, not inside it.
        QMetaObject::invokeMethod(
            &keyringAnswers_, [this] { connection().logout(); }, Qt::QueuedConnection);
        return true;
    }
    setSignInState(SignInStateSignedIn);
    updateAndStoreLogoutType(0);
    if (delegate_)
        delegate_->userDidSuccessfullyRegister();
    // Queued behind the change of screen the delegate has asked for, so the next screen tells it.
    if (std::exchange(passwordNotKeptHeld_, false))
        QMetaObject::invokeMethod(
            &keyringAnswers_, [this] { tellOnTheWindow(QStringLiteral("keyring_password_not_kept")); },
            Qt::QueuedConnection);
    return true;
}

bool MRXLoginManager::didFailToLogin(const Error &error, const QString &title, const QString &description)
{
    APP_LOG_INFO(QStringLiteral("didFailToLogin : %1").arg(description));
    setSignInState(SignInStateIdle);
    if (delegate_)
        delegate_->didFailToRegisterWithError(error, title, description);
    return true;
}

bool MRXLoginManager::didLogoutSuccessfully()
{
    APP_LOG_INFO(QStringLiteral("didLogoutSuccessfully"));
    setSignInState(SignInStateIdle);
    updateAndStoreLogoutType(appLogoutType());
    dependencies_.app.setLoggedInUser(nullptr);
    if (delegate_)
        delegate_->userDidSignout();
    return true;
}

bool MRXLoginManager::didAbortConnection(const Error &, const QString &, const QString &)
{
    APP_LOG_INFO(QStringLiteral("didAbortConnection"));
    setSignInState(SignInStateIdle);
    if (delegate_)
        delegate_->didAbortConnectionSuccessfully();
    return true;
}

bool MRXLoginManager::didInitiateRetry()
{
    APP_LOG_INFO(QStringLiteral("didInitiateRetry"));
    setSignInState(SignInStateSigningIn);
    return true;
}

bool MRXLoginManager::dropAwaitedPassword()
{
    ++autoSignInAttempt_;
    return std::exchange(waitingForKeyring_, false);
}

MRXSettingsManager &MRXLoginManager::connection() const
{
    return dependencies_.connection;
}

bool MRXLoginManager::isNetworkReachable() const
{
    return dependencies_.isNetworkReachable();
}
