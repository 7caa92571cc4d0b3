#include "DriverSession.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "engine/calls/CallManager.h"
#include "engine/registration/MRXMWIProvider.h"
#include "engine/MRXSIPManager.h"
#include "engine/sip/SIPServicesManager.h"
#include "engine/sip/SipSoundDeviceManager.h"
#include "services/MRXContactsManager.h"
#include "signin/MRXConnectionState.h"
#include "signin/kazoo/MRXNetworkGlobalConstants.h"

namespace {

constexpr qint64 kConfirmed = 5;
constexpr qint64 kDisconnected = 6;

} // namespace

DriverSession::DriverSession(const DriverOptions &options, DriverEvents &events)
    : options_(options)
    , events_(events)
    , sipService_(MRXSIPManager::sharedManager())
    , registrationTap_(sipService_, events)
    , connection_(MRXSettingsManager::Dependencies{&registrationTap_, nullptr, nullptr,
                                                   [this] { return network_.isReachable(); }})
    , login_(MRXLoginManager::Dependencies{&connection_, [this] { return network_.isReachable(); }})
    , callEventTap_(CallManager::sharedManager(), events)
    , voipCalls_([](const QString &number) { return MRXSIPManager::sharedManager().makeCallWithUserNameOrExtension(number); },
                 [this] { return login_.signInState(); })
    , callStateManager_(voipCalls_, callState_)
    , callActions_(voipCalls_, callState_, MRXContactsManager::sharedManager())
{
    sipService_.provider().setLocalPort(QString::number(options.sipPort));
    SIPServicesManager::sharedManager().setServicesCallDelegate(&callEventTap_);
    SipSoundDeviceManager::sharedManager();
    MRXMWIProvider::sharedInstance();
    MRXSIPManager::sharedManager().setCallDelegate(&callStateManager_);
    callStateManager_.setCallCoordinator(this);
    AppRootScreen::set(this);

    connect(&connection_, &MRXSettingsManager::connectionStateChanged, this,
            [this](MRXConnectionState state) { events_.connection(stringForConnectionState(state)); });
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("kVoicemailBadgeCountDidChange"),
                                                    [this](const Notification &notification) {
                                                        events_.voicemail(notification.object.isValid()
                                                                              ? std::optional(notification.object.toString())
                                                                              : std::nullopt);
                                                    });
}

DriverSession::~DriverSession()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    AppRootScreen::release(this);
    MRXSIPManager::sharedManager().setCallDelegate(nullptr);
    SIPServicesManager::sharedManager().setServicesCallDelegate(&CallManager::sharedManager());
}

void DriverSession::signIn()
{
    if (options_.signsInWithToken()) {
        login_.signInWithAuthToken(options_.token,
                                   options_.officeHost.isEmpty() ? MRXNetworkGlobalConstants::getDefaultOfficeHost()
                                                                 : options_.officeHost,
                                   this);
        return;
    }
    const QString accountText =
        options_.officeHost.isEmpty() ? options_.account : options_.account + QLatin1Char(':') + options_.officeHost;
    login_.signInWithUserEmail(options_.email, options_.password, accountText, false, this);
}

void DriverSession::run(const DriverCommand &command)
{
    using Kind = DriverCommand::Kind;
    const MRXVoIPCallPtr call = voipCalls_.getCurrentCall();
    switch (command.kind) {
    case Kind::Call:
        voipCalls_.makeCall(command.argument);
        break;
    case Kind::Answer:
        callActions_.acceptCall();
        break;
    case Kind::Decline:
        callActions_.rejectCall();
        break;
    case Kind::Hangup:
        callActions_.dropCall();
        break;
    case Kind::Hold:
    case Kind::Unhold:
        setCallFlag(&MRXCall::holdState, command.kind == Kind::Hold, &MRXCallActionManager::holdCall);
        break;
    case Kind::Mute:
    case Kind::Unmute:
        setCallFlag(&MRXCall::muteState, command.kind == Kind::Mute, &MRXCallActionManager::muteCall);
        break;
    case Kind::Dtmf:
        if (call)
            call->sendDTMF(command.argument);
        else
            APP_LOG_ERROR(QStringLiteral("No call exists to send DTMF"));
        break;
    case Kind::Transfer:
        callActions_.transferCallToNumber(command.argument);
        break;
    case Kind::Logout:
        login_.signOut();
        break;
    case Kind::Abort:
        login_.abortConnection();
        break;
    case Kind::NetworkDown:
    case Kind::NetworkUp:
        setNetworkReachable(command.kind == Kind::NetworkUp);
        break;
    case Kind::Sleep:
        connection_.handleAfterSystemSleep();
        break;
    case Kind::Wake:
        connection_.handleAfterSystemWakeUp();
        break;
    case Kind::Quit:
        emit quitRequested();
        break;
    }
}

void DriverSession::setNetworkReachable(bool reachable)
{
    network_.setReachable(reachable);
    if (!reachable)
        voipCalls_.clearAllCalls();
    login_.handleNetworkReachabilityState(reachable);
}

void DriverSession::setCallFlag(qint64 MRXCall::*flag, bool wanted, void (MRXCallActionManager::*toggle)())
{
    const MRXVoIPCallPtr call = voipCalls_.getCurrentCall();
    if (call && ((*call).*flag == 1) == wanted)
        return;
    (callActions_.*toggle)();
}

bool DriverSession::showToastWithMessage(const QString &message, bool, int, int reconnectDuration)
{
    events_.toast(message, reconnectDuration);
    return true;
}

bool DriverSession::removeToastView()
{
    return true;
}

bool DriverSession::showVoicemailButton(bool)
{
    return true;
}

bool DriverSession::userDidSignout()
{
    return true;
}

bool DriverSession::userDidFailToLogout(const Error &error, const QString &title, const QString &description)
{
    events_.error(title, description, error.code);
    return true;
}

bool DriverSession::userDidSuccessfullyRegister()
{
    return true;
}

bool DriverSession::didAbortConnectionSuccessfully()
{
    return true;
}

bool DriverSession::didFailToRegisterWithError(const Error &error, const QString &title, const QString &description)
{
    events_.error(title, description, error.code);
    return true;
}

void DriverSession::presentCall(const MRXVoIPCallPtr &)
{
}

void DriverSession::updateCall(const MRXVoIPCallPtr &call)
{
    if (!call)
        return;
    if (call->state != kDisconnected) {
        voipCalls_.createCall(call);
        return;
    }
    if (callState_.isMissedCall())
        recordMissedCall(call);
    voipCalls_.removeCallWithCallId(call->callId);
}

void DriverSession::recordMissedCall(const MRXVoIPCallPtr &call)
{
    callState_.setIsMissedCall(false);
    MRXContactsManager &contacts = MRXContactsManager::sharedManager();
    if (const UserPtr entry = contacts.getMeTheContactForVoIPCall(call->getDisplayName(), call->getDisplayExtension(),
                                                                  QStringLiteral("missed")))
        contacts.saveContact(entry);
}

void DriverSession::shouldUpdateCallStatistics(const MRXCallStatistics &)
{
    const MRXVoIPCallPtr call = voipCalls_.getCurrentCall();
    if (!call || call->state != kConfirmed)
        return;
    if (const auto stats = SIPServicesManager::sharedManager().callOperations().getCallStatisticsForCall(call->callId.toInt()))
        events_.statistics(*stats);
}

void DriverSession::shouldUpdateCallTime(const QString &)
{
}

void DriverSession::transferCompletedWithToastMessage(const QString &)
{
}
