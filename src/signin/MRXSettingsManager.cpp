#include "signin/MRXSettingsManager.h"

#include "base/Log.h"
#include "base/StringTable.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "signin/MRXPJSIPErrorHandler.h"
#include "signin/MRXRootScreen.h"
#include "signin/MRXSIPUser.h"
#include "signin/MRXSettingsManagerDelegate.h"
#include "signin/ReconnectionPolicy.h"
#include "signin/TOSSOUserInfo.h"
#include "signin/kazoo/MRXKazooServiceProvider.h"
#include "signin/kazoo/MRXNetworkGlobalConstants.h"
#include "signin/kazoo/RestError.h"

#include <QJsonObject>

using ConnectionTransitionTable::Action;
using ConnectionTransitionTable::Note;

namespace {

const char *handlerName(MRXConnectionState target)
{
    static const char *const names[] = {
        "handleTransitionToConnectionStateIdle",
        "handleTransitionToConnectionStateIntiateLogin",
        "handleTransitionToConnectionStateQueryHTTP",
        "handleTransitionToConnectionStateQueryHTTPFailed",
        "handleTransitionToConnectionStateIntiateSipLogin",
        "handleTransitionToConnectionStateSipLoggedIn",
        "handleTransitionToConnectionStateSipLoggedOut",
        "handleTransitionToConnectionStateIntiateSipLogout",
        "handleTransitionToConnectionStateSipLoggedOutWithError",
        "handleTransitionToConnectionStateRetry",
        "handleTransitionToConnectionStateNetworkUnavailable",
        "handleConnectionStateAbort",
        "handleTransitionToConnectionStateSystemSleep",
    };
    return names[target];
}

QVariantList speedDialList(const QList<MRXPredefinedFavorite> &favorites)
{
    QVariantList list;
    for (const auto &favorite : favorites)
        list << QVariant(QVariantList{favorite.label, favorite.number});
    return list;
}

} // namespace

MRXSettingsManager::MRXSettingsManager(Dependencies dependencies)
    : dependencies_(std::move(dependencies))
{
    reconnectTimer_.setSingleShot(true);
    connect(&reconnectTimer_, &QTimer::timeout, this, &MRXSettingsManager::handleTimer);
    setCurrentConnectionState(ConnectionStateIdle);
}

MRXSettingsManager::~MRXSettingsManager() = default;

void MRXSettingsManager::loginWithEmail(const QString &email, const QString &password, const QString &account,
                                        const QString &proxy, MRXSettingsManagerDelegate *delegate)
{
    APP_LOG_INFO(QStringLiteral("Sign in for %1 on account %2 at %3").arg(email, account, proxy));
    rememberEmailSignIn(email, password, account, proxy, delegate);
    if (email.isEmpty() || password.isEmpty() || account.isEmpty()) {
        APP_LOG_ERROR(QStringLiteral("Invalid username/password/account"));
        return;
    }
    setCurrentConnectionState(ConnectionStateIdle);
    setCurrentConnectionState(ConnectionStateInitiateLogin);
    setCurrentConnectionState(ConnectionStateQueryHttp);
}

void MRXSettingsManager::updateUserEmail(const QString &email, const QString &password, const QString &account,
                                         const QString &proxy, MRXSettingsManagerDelegate *delegate)
{
    APP_LOG_INFO(QStringLiteral("Stored sign-in of %1 on account %2 at %3").arg(email, account, proxy));
    rememberEmailSignIn(email, password, account, proxy, delegate);
}

void MRXSettingsManager::rememberEmailSignIn(const QString &email, const QString &password, const QString &account,
                                             const QString &proxy, MRXSettingsManagerDelegate *delegate)
{
    email_ = email;
    password_ = password;
    account_ = account;
    proxy_ = proxy;
    settingsDelegate_ = delegate;
    signInMode_ = ReconnectionPolicy::SignInModeEmail;
}

void MRXSettingsManager::signInWithAuthToken(const QString &token, const QString &proxy,
                                             MRXSettingsManagerDelegate *delegate)
{
    if (token.isNull() || proxy.isNull())
        return;
    APP_LOG_INFO(QStringLiteral("Sign in with a token at %1").arg(proxy));
    proxy_ = proxy;
    settingsDelegate_ = delegate;
    authToken_ = token;
    signInMode_ = ReconnectionPolicy::SignInModeToken;
    setCurrentConnectionState(ConnectionStateIdle);
    setCurrentConnectionState(ConnectionStateInitiateLogin);
    setCurrentConnectionState(ConnectionStateQueryHttp);
}

void MRXSettingsManager::logout()
{
    APP_LOG_INFO(QStringLiteral("logout"));
    forgetCredentials();
    setCurrentConnectionState(ConnectionStateSipLogoutInProgress);
}

void MRXSettingsManager::abortConnection()
{
    reconnectDuration_ = 0;
    forgetCredentials();
    setCurrentConnectionState(ConnectionStateAbort);
}

void MRXSettingsManager::forgetCredentials()
{
    password_.clear();
    authToken_.clear();
    sipCredentials_.reset();
}

void MRXSettingsManager::handleAfterSystemSleep()
{
    APP_LOG_INFO(QStringLiteral("handleAfterSystemSleep"));
    setCurrentConnectionState(ConnectionStateSystemSleep);
}

void MRXSettingsManager::handleAfterSystemWakeUp()
{
    APP_LOG_INFO(QStringLiteral("handleAfterSystemWakeUp"));
    if (!hasSomethingToSignInWith()) {
        APP_LOG_INFO(QStringLiteral("Nothing to sign in with after wake; staying idle"));
        if (currentConnectionState_ == ConnectionStateSystemSleep)
            setCurrentConnectionState(ConnectionStateIdle);
        return;
    }
    setCurrentConnectionState(ConnectionStateInitiateLogin);
    setCurrentConnectionState(ConnectionStateQueryHttp);
    // The sign-in manager must know an attempt runs, so a sign-out ends it rather than a session.
    if (currentConnectionState_ == ConnectionStateQueryHttp && settingsDelegate_)
        settingsDelegate_->didInitiateRetry();
}

void MRXSettingsManager::setNetworkStatus(bool reachable)
{
    setCurrentConnectionState(reachable ? ConnectionStateIdle : ConnectionStateNetworkUnavailable);
}

bool MRXSettingsManager::startReconnection()
{
    if (!hasSomethingToSignInWith()) {
        APP_LOG_INFO(QStringLiteral("Nothing to sign in with; no reconnection"));
        return false;
    }
    reconnectTimer_.stop();
    reconnectDuration_ = 0;
    setCurrentConnectionState(ConnectionStateInitiateLogin);
    setCurrentConnectionState(ConnectionStateQueryHttp);
    return true;
}

bool MRXSettingsManager::hasSomethingToSignInWith() const
{
    if (signInMode_ == ReconnectionPolicy::SignInModeEmail)
        return !email_.isEmpty() && !password_.isEmpty() && !account_.isEmpty();
    if (signInMode_ == ReconnectionPolicy::SignInModeToken)
        return !authToken_.isEmpty();
    return false;
}

bool MRXSettingsManager::canAbort() const
{
    return ConnectionTransitionTable::verdict(currentConnectionState_, ConnectionStateAbort).allowed;
}

CallStartRefusal MRXSettingsManager::callStartRefusal() const
{
    switch (currentConnectionState_) {
    case ConnectionStateSipLoggedIn:
        return CallStartRefusal::None;
    case ConnectionStateInitiateLogin:
    case ConnectionStateQueryHttp:
    case ConnectionStateQueryHttpFailed:
    case ConnectionStateSipLoginInProgress:
        return CallStartRefusal::Reconnecting;
    case ConnectionStateWaitForRetry:
        return CallStartRefusal::WaitingToRetry;
    default:
        return CallStartRefusal::NotSignedIn;
    }
}

void MRXSettingsManager::setCurrentConnectionState(MRXConnectionState target)
{
    const MRXConnectionState source = currentConnectionState_;
    APP_LOG_INFO(QString::fromLatin1(handlerName(target)));
    const auto verdict = ConnectionTransitionTable::verdict(source, target);
    if (verdict.note == Note::Refusal)
        APP_LOG_INFO(QStringLiteral("State transistion from : %1  to : %2 is not valid")
                         .arg(stringForConnectionState(source), stringForConnectionState(target)));
    else if (verdict.note == Note::IdleFromAny)
        APP_LOG_INFO(QStringLiteral("State transistion from : %1  to : %2 ")
                         .arg(stringForConnectionState(source), stringForConnectionState(target)));
    carryOut(verdict.action);
    if (!verdict.allowed)
        return;
    // Waiting to retry needs the back-off's timer: an attempt that is not tried again ends here.
    if (target == ConnectionStateWaitForRetry && !reconnectTimer_.isActive())
        target = ConnectionStateIdle;
    APP_LOG_INFO(QStringLiteral("STATE ALLOW : from : %1  to : %2 ")
                     .arg(stringForConnectionState(source), stringForConnectionState(target)));
    currentConnectionState_ = target;
    emit connectionStateChanged(target);
}

void MRXSettingsManager::carryOut(Action action)
{
    switch (action) {
    case Action::None:
        return;
    case Action::RemoveToast:
        return removeToast();
    case Action::ShowConnectingToast:
        return showConnectingToast(0);
    case Action::ReplaceToastWithConnectingToast:
        removeToast();
        return showConnectingToast(0);
    case Action::QueryHttpProvider:
        return queryHTTPProvider();
    case Action::ValidateHttpError:
        return validateAndUpdateHTTPError(httpError_);
    case Action::InitiateSipRegistration:
        return initiateSIPRegistration();
    case Action::ReportLoginSucceeded:
        return reportLoginSucceeded();
    case Action::ReportSipLoginFailed:
        return reportSipLoginFailed();
    case Action::ProceedForUnregistration:
        return proceedForUnregistration();
    case Action::UpdateUiAfterLogout:
        return updateUIAfterLogout();
    case Action::UpdateUiAfterAbort:
        return updateUIAfterAbort();
    case Action::RetryAfterHttpError:
        return retryIfAllowed(httpError_,
                              httpError_ && RestError::hasErrorEnvelope(*httpError_)
                                  ? ReconnectionPolicy::FailureSource::RestErrorEnvelope
                                  : ReconnectionPolicy::FailureSource::Rest);
    case Action::RetryAfterSipError:
        return retryIfAllowed(sipError_, ReconnectionPolicy::FailureSource::Registrar);
    case Action::AbortHttpQuietly:
        return abortHttpConnection(false);
    case Action::AbortHttpAndUpdateUi:
        return abortHttpConnection(true);
    case Action::CancelReconnectTimer:
        return reconnectTimer_.stop();
    case Action::CancelReconnectTimerAndUpdateUiAfterAbort:
        reconnectTimer_.stop();
        return updateUIAfterAbort();
    }
}

void MRXSettingsManager::later(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void MRXSettingsManager::handleProvisioningResult(std::function<void()> handle)
{
    later([this, generation = providerGeneration_, handle = std::move(handle)] {
        if (generation == providerGeneration_)
            handle();
        else
            APP_LOG_DEBUG(QStringLiteral("Result of a dropped provisioning run ignored"));
    });
}

void MRXSettingsManager::queryHTTPProvider()
{
    APP_LOG_INFO(QStringLiteral("queryHTTPProvider"));
    // A new attempt: an unregistration still reporting belongs to the one before.
    unregistrationRequested_ = false;
    dependencies_.app.setLoggedInUser(nullptr);
    MRXNetworkGlobalConstants::baseURL(proxy_);
    if (signInMode_ == ReconnectionPolicy::SignInModeEmail) {
        kazooProvider_ = std::make_unique<MRXKazooServiceProvider>(email_, password_, account_, proxy_, this,
                                                                   dependencies_.networkWrapper);
        ++providerGeneration_;
    } else if (signInMode_ == ReconnectionPolicy::SignInModeToken) {
        kazooProvider_
            = std::make_unique<MRXKazooServiceProvider>(authToken_, proxy_, this, dependencies_.networkWrapper);
        ++providerGeneration_;
    }
    if (kazooProvider_)
        kazooProvider_->start();
}

bool MRXSettingsManager::didReceiveSIPCredentials(const MRXSIPUser &sipUser, const MRXLoginUser &loginUser)
{
    handleProvisioningResult([this, sipUser, loginUser] {
        APP_LOG_INFO(QStringLiteral("didReceiveSIPCredentials for %1").arg(sipUser.sipUserName));
        dependencies_.contacts.createLoggedInUserObjectFor(&loginUser);
        if (!sipUser.sipUserName.isNull() && !sipUser.sipPassword.isNull() && !sipUser.realm.isNull()) {
            APP_LOG_INFO(QStringLiteral("Sip credentials and users properly fetched."));
            sipCredentials_.emplace(sipUser.sipUserName, sipUser.sipPassword, sipUser.realm, sipUser.sipProxy);
            setCurrentConnectionState(ConnectionStateSipLoginInProgress);
            return;
        }
        // A fresh error, so a stale one is never shown again, and the back-off applies.
        APP_LOG_INFO(QStringLiteral("Sip credentials and users not properly fetched. Going for Retry"));
        httpError_ = Error{RestError::kRestDomain, 0, QStringLiteral("Incomplete SIP credentials"), {}};
        setCurrentConnectionState(ConnectionStateQueryHttpFailed);
        setCurrentConnectionState(ConnectionStateWaitForRetry);
    });
    return true;
}

bool MRXSettingsManager::didFailToReceiveSIPCredentials(const Error &error, const QString &, const QString &)
{
    handleProvisioningResult([this, error] {
        APP_LOG_ERROR(error.description);
        httpError_ = error;
        setCurrentConnectionState(ConnectionStateQueryHttpFailed);
        setCurrentConnectionState(ConnectionStateWaitForRetry);
    });
    return true;
}

bool MRXSettingsManager::didReceiveRemoteContacts(const QList<MRXRemoteContactEntry> &entries, const QString &email)
{
    handleProvisioningResult([this, entries, email] {
        APP_LOG_INFO(QStringLiteral("didReceiveRemoteContacts : %1 for email : %2").arg(entries.size()).arg(email));
        if (entries.isEmpty())
            return;
        QVariantList list;
        for (const auto &entry : entries)
            list << entry.toVariantMap();
        dependencies_.contacts.createContactsFromList(list, email);
    });
    return true;
}

bool MRXSettingsManager::didFailToReceiveRemoteContacts(const Error &error, const QString &, const QString &)
{
    // The directory is not worth a failed sign-in: it is reported and logged only.
    handleProvisioningResult([error] { APP_LOG_ERROR(error.description); });
    return true;
}

bool MRXSettingsManager::didFailToReceiveVoicemailBox(const Error &error, const QString &, const QString &)
{
    handleProvisioningResult([this, error] {
        APP_LOG_ERROR(QStringLiteral("error : %1").arg(error.description));
        dependencies_.rootScreen.showVoicemailButton(false);
    });
    return true;
}

bool MRXSettingsManager::didFetchVoicemailNumberForUser(const MRXLoginUser &loginUser)
{
    handleProvisioningResult([this, loginUser] {
        dependencies_.contacts.updateVoicemailIDForUser(&loginUser);
        dependencies_.rootScreen.showVoicemailButton(true);
    });
    return true;
}

bool MRXSettingsManager::didFetchPredefinedFavorites(const QList<MRXPredefinedFavorite> &favorites)
{
    handleProvisioningResult(
        [this, favorites] { dependencies_.contacts.setPredefinedFavorites(speedDialList(favorites)); });
    return true;
}

void MRXSettingsManager::sipDidSuccessfulyRegister()
{
    later([this] {
        APP_LOG_INFO(QStringLiteral("sipDidSuccessfulyRegister"));
        setCurrentConnectionState(ConnectionStateSipLoggedIn);
        reconnectDuration_ = 0;
    });
}

void MRXSettingsManager::sipDidSuccessfulyUnRegister()
{
    later([this] {
        APP_LOG_INFO(QStringLiteral("sipDidSuccessfulyUnRegister"));
        // The SIP side also reports "unregistered" after a failed registration: that is no sign-out.
        if (!unregistrationRequested_) {
            APP_LOG_INFO(QStringLiteral("Unregistered without a request of ours; sign-in state left as it is"));
            return;
        }
        unregistrationRequested_ = false;
        setCurrentConnectionState(ConnectionStateSipLoggedOut);
    });
}

void MRXSettingsManager::sipDidFailToRegisterWithError(const Error &error)
{
    later([this, error] {
        APP_LOG_INFO(QStringLiteral("error : %1 (%2)").arg(error.description).arg(error.code));
        sipError_ = error;
        setCurrentConnectionState(ConnectionStateSipLoggedOutWithError);
        setCurrentConnectionState(ConnectionStateWaitForRetry);
    });
}

void MRXSettingsManager::validateAndUpdateHTTPError(const std::optional<Error> &error)
{
    const auto text = ReconnectionPolicy::failureTextForCode(error ? error->code : 0, signInMode_,
                                                             error && RestError::hasErrorEnvelope(*error));
    if (text.forgetSignedInUser)
        dependencies_.app.setLoggedInUser(nullptr);
    // A rejected sign-in must not come back by itself with the saved single-sign-on token.
    if (text.forgetSingleSignOn)
        TOSSOUserInfo::remove();
    const Error reported = error.value_or(Error{});
    const bool handled = settingsDelegate_
        && settingsDelegate_->didFailToLogin(reported, StringTable::text(QStringLiteral("login_error")),
                                             StringTable::text(text.key));
    reportMissingDelegateMethod(handled);
}

void MRXSettingsManager::retryIfAllowed(const std::optional<Error> &error, ReconnectionPolicy::FailureSource source)
{
    const qint64 code = error ? error->code : 0;
    const bool reachable = isNetworkReachable();
    if (error && reachable)
        APP_LOG_INFO(QStringLiteral(" error code : %1").arg(code));
    if (ReconnectionPolicy::shouldRetry(error.has_value(), code, source, reachable, signInMode_)) {
        startReconnectionProcess(error);
        return;
    }
    reconnectTimer_.stop();
    // Refused for what it is, not for want of network: only the user can try it again.
    if (reachable)
        forgetCredentials();
}

void MRXSettingsManager::startReconnectionProcess(const std::optional<Error> &error)
{
    APP_LOG_INFO(QStringLiteral("startReconnectionProcess"));
    reconnectDuration_ = ReconnectionPolicy::nextReconnectDuration(
        reconnectDuration_, error ? error->code : 0, error ? RestError::retryAfter(*error) : std::nullopt);
    showConnectingToast(reconnectDuration_);
    if (settingsDelegate_)
        settingsDelegate_->didInitiateRetry();
    reconnectTimer_.start(dependencies_.reconnectSecond * reconnectDuration_);
    APP_LOG_INFO(QStringLiteral("Retrying duration:%1").arg(reconnectDuration_));
}

void MRXSettingsManager::handleTimer()
{
    setCurrentConnectionState(ConnectionStateInitiateLogin);
    setCurrentConnectionState(ConnectionStateQueryHttp);
}

void MRXSettingsManager::initiateSIPRegistration()
{
    APP_LOG_INFO(QStringLiteral("initiateSIPRegistration"));
    if (!sipCredentials_) {
        APP_LOG_ERROR(QStringLiteral("No SIP credentials to register with"));
        return;
    }
    later([this, credentials = *sipCredentials_] { dependencies_.sip.initiateSIPRegistration(credentials, this); });
}

void MRXSettingsManager::proceedForUnregistration()
{
    APP_LOG_INFO(QStringLiteral("proceedForUnregistration"));
    unregistrationRequested_ = true;
    later([this] { dependencies_.sip.proceedForUnregistration(); });
}

void MRXSettingsManager::abortHttpConnection(bool updateUI)
{
    APP_LOG_INFO(QStringLiteral("Setting Kazoo to nil"));
    if (kazooProvider_)
        kazooProvider_->setDelegate(nullptr);
    kazooProvider_.reset();
    ++providerGeneration_;
    if (updateUI)
        updateUIAfterAbort();
}

void MRXSettingsManager::reportLoginSucceeded()
{
    const bool handled = settingsDelegate_ && settingsDelegate_->didLoginSuccessfullyForUser();
    reportMissingDelegateMethod(handled);
    if (handled)
        removeToast();
}

void MRXSettingsManager::reportSipLoginFailed()
{
    // The first sign-in's registration failed: the sign-in form needs to come back.
    const Error error = sipError_.value_or(Error{});
    const bool handled = settingsDelegate_
        && settingsDelegate_->didFailToLogin(error, StringTable::text(QStringLiteral("login_error")),
                                             MRXPJSIPErrorHandler::sipErrorMessageForStatus(error.code));
    reportMissingDelegateMethod(handled);
}

void MRXSettingsManager::updateUIAfterLogout()
{
    reportMissingDelegateMethod(settingsDelegate_ && settingsDelegate_->didLogoutSuccessfully());
}

void MRXSettingsManager::updateUIAfterAbort()
{
    APP_LOG_INFO(QStringLiteral("updateUIAfterAbort"));
    reportMissingDelegateMethod(settingsDelegate_
                                && settingsDelegate_->didAbortConnection(Error{}, QStringLiteral("Connection aborted"),
                                                                         QString(QLatin1String(""))));
}

void MRXSettingsManager::showConnectingToast(int reconnectDuration)
{
    later([this, reconnectDuration] {
        dependencies_.rootScreen.showToastWithMessage(StringTable::text(QStringLiteral("connecting")), true,
                                                      MRXRootScreen::ToastPersistent, reconnectDuration);
    });
}

void MRXSettingsManager::removeToast()
{
    dependencies_.rootScreen.removeToastView();
}

void MRXSettingsManager::reportMissingDelegateMethod(bool handled)
{
    if (!handled)
        APP_LOG_ERROR(QStringLiteral("No delegate callback found"));
}

bool MRXSettingsManager::isNetworkReachable() const
{
    return dependencies_.isNetworkReachable();
}
