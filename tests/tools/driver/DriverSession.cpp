#include "DriverSession.h"

#include "DriverCallEventTap.h"
#include "DriverRegistrationTap.h"

#include "assembly/RootScreenRole.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "engine/MRXSIPManager.h"
#include "engine/calls/CallStateManager.h"
#include "engine/calls/MRXCallStateManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "engine/sip/SIPServicesManager.h"
#include "engine/sip/SipCallInfo.h"
#include "services/MRXContactsManager.h"
#include "signin/MRXConnectionState.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/MRXSettingsManager.h"
#include "signin/SipConnectionService.h"
#include "signin/kazoo/MRXNetworkGlobalConstants.h"

namespace {

CoreAssembly::Options tapsFor(DriverEvents &events)
{
    CoreAssembly::Options options;
    options.registrationTap
        = [&events](SipRegistrationService &sip) { return std::make_unique<DriverRegistrationTap>(sip, events); };
    options.callEventTap = [&events](SIPServiceCallDelegate &callManager) {
        return std::make_unique<DriverCallEventTap>(callManager, events);
    };
    return options;
}

} // namespace

DriverSession::DriverSession(const DriverOptions &options, DriverEvents &events)
    : options_(options)
    , events_(events)
    , core_(tapsFor(events))
{
    core_.sipConnection().provider().setLocalPort(QString::number(options.sipPort));
    core_.callStateManager().setCallCoordinator(this);
    core_.rootScreen().take(this);

    connect(&core_.connectionManager(), &MRXSettingsManager::connectionStateChanged, this,
            [this](MRXConnectionState state) { events_.connection(stringForConnectionState(state)); });
    NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("kVoicemailBadgeCountDidChange"), [this](const Notification &notification) {
            events_.voicemail(notification.object.isValid() ? std::optional(notification.object.toString())
                                                            : std::nullopt);
        });
    // As the main window does: the network monitor's notice, not the command, drives the sign-in.
    NotificationCenter::defaultCenter().addObserver(this, MRXNetworkMonitor::stateChangedNotificationName(),
                                                    [this](const Notification &) { networkReachabilityChanged(); });
}

DriverSession::~DriverSession()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    core_.rootScreen().release(this);
    core_.callStateManager().setCallCoordinator(nullptr);
}

void DriverSession::signIn()
{
    if (options_.signsInWithToken()) {
        core_.loginManager().signInWithAuthToken(
            options_.token,
            options_.officeHost.isEmpty() ? MRXNetworkGlobalConstants::getDefaultOfficeHost() : options_.officeHost,
            this);
        return;
    }
    const QString accountText
        = options_.officeHost.isEmpty() ? options_.account : options_.account + QLatin1Char(':') + options_.officeHost;
    core_.loginManager().signInWithUserEmail(options_.email, options_.password, accountText, false, this);
}

void DriverSession::run(const DriverCommand &command)
{
    using Kind = DriverCommand::Kind;
    const MRXVoIPCallPtr call = core_.voipCalls().getCurrentCall();
    switch (command.kind) {
    case Kind::Call:
        core_.voipCalls().makeCall(command.argument);
        break;
    case Kind::Answer:
        core_.callActions().acceptCall();
        break;
    case Kind::Decline:
        core_.callActions().rejectCall();
        break;
    case Kind::Hangup:
        core_.callActions().dropCall();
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
        core_.callActions().transferCallToNumber(command.argument);
        break;
    case Kind::Logout:
        core_.loginManager().signOut();
        break;
    case Kind::Abort:
        core_.loginManager().abortConnection();
        break;
    case Kind::NetworkDown:
    case Kind::NetworkUp:
        network_.setReachable(command.kind == Kind::NetworkUp);
        break;
    case Kind::Sleep:
        core_.connectionManager().handleAfterSystemSleep();
        break;
    case Kind::Wake:
        core_.connectionManager().handleAfterSystemWakeUp();
        break;
    case Kind::Quit:
        emit quitRequested();
        break;
    }
}

void DriverSession::networkReachabilityChanged()
{
    const bool reachable = core_.networkMonitor().isReachable();
    if (!reachable)
        core_.voipCalls().clearAllCalls();
    core_.loginManager().handleNetworkReachabilityState(reachable);
}

void DriverSession::setCallFlag(qint64 MRXCall::*flag, bool wanted, void (MRXCallActionManager::*toggle)())
{
    const MRXVoIPCallPtr call = core_.voipCalls().getCurrentCall();
    if (call && ((*call).*flag == 1) == wanted)
        return;
    (core_.callActions().*toggle)();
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
    if (call->state != SipCallState::Disconnected) {
        core_.voipCalls().createCall(call);
        return;
    }
    if (core_.callState().isMissedCall())
        recordMissedCall(call);
    core_.voipCalls().removeCallWithCallId(call->callId);
}

void DriverSession::recordMissedCall(const MRXVoIPCallPtr &call)
{
    core_.callState().setIsMissedCall(false);
    MRXContactsManager &contacts = core_.contacts();
    if (const UserPtr entry = contacts.getMeTheContactForVoIPCall(call->getDisplayName(), call->getDisplayExtension(),
                                                                  QStringLiteral("missed")))
        contacts.saveContact(entry);
}

void DriverSession::shouldUpdateCallStatistics(const MRXCallStatistics &)
{
    const MRXVoIPCallPtr call = core_.voipCalls().getCurrentCall();
    if (!call || call->state != SipCallState::Confirmed)
        return;
    if (const auto stats = core_.sipServices().callOperations().getCallStatisticsForCall(call->callId.toInt()))
        events_.statistics(*stats);
}

void DriverSession::shouldUpdateCallTime(const QString &)
{
}

void DriverSession::transferCompletedWithToastMessage(const QString &)
{
}
