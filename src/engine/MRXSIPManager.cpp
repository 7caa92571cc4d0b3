#include "engine/MRXSIPManager.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "engine/calls/CallManager.h"
#include "engine/calls/CallStatisticsManager.h"
#include "engine/calls/MRXCallDelegate.h"
#include "engine/registration/MRXAccountDelegate.h"
#include "engine/registration/MRXRegistrationDelegate.h"
#include "engine/registration/RegistrationManager.h"
#include "engine/sip/ConfigurationManager.h"
#include "engine/sip/SIPServicesManager.h"

#include <QPointer>
#include <QTimer>

MRXSIPManager::MRXSIPManager(Layers layers, QObject *parent)
    : QObject(parent)
    , configuration_(layers.configuration)
    , registration_(layers.registration)
    , services_(layers.services)
    , calls_(layers.calls)
    , statistics_(layers.statistics)
{
}

MRXSIPManager::~MRXSIPManager()
{
    setLowerLayerDelegates(false);
}

void MRXSIPManager::configureServerWithEndpointConfiguration(const EndpointConfiguration &endpoint,
                                                             const AccountConfiguration &account,
                                                             const LogConfiguration &log)
{
    configuration_.setEndpointConfiguration(endpoint);
    configuration_.setAccountConfiguration(account);
    configuration_.setLoggerConfiguration(log);
}

void MRXSIPManager::reConfigureLoggingWithLogLevel(int level)
{
    if (auto log = configuration_.getLogConfiguration()) {
        log->setLevel(level);
        configuration_.setLoggerConfiguration(*log);
    }
    configuration_.reConfigureLogging();
}

void MRXSIPManager::setCodecPriority(int priorityClass, int codecType)
{
    configuration_.setCodecPriority(priorityClass, codecType);
}

void MRXSIPManager::setLowerLayerDelegates(bool connected)
{
    services_.setServicesAccountDelegate(connected ? this : nullptr);
    statistics_.setCallStatisticsDelegate(connected ? this : nullptr);
    calls_.setCallManagerDelegate(connected ? this : nullptr);
    registration_.setRegistrationManagerDelegate(connected ? this : nullptr);
}

void MRXSIPManager::proceedForRegistration()
{
    ++registrationGeneration_;
    setLowerLayerDelegates(true);
    registration_.registerToServer();
}

void MRXSIPManager::proceedForUnRegistration()
{
    APP_LOG_INFO(QStringLiteral("Proceeding For Stack Clean Up"));
    if (const MRXCallPtr call = getCurrentCall())
        statistics_.stopCapturingStatisticsForCall(call->callId);
    registration_.unregisterFromServer();
    QTimer::singleShot(unregisterReportDelay_, this, [this, generation = registrationGeneration_] {
        // A registration started since then owns the delegates and must hear its own events.
        if (generation != registrationGeneration_)
            return;
        didSuccessfulyUnRegister();
        setLowerLayerDelegates(false);
    });
}

bool MRXSIPManager::didSuccessfulyRegister()
{
    APP_LOG_INFO(QString());
    if (!registrationDelegate_ || !registrationDelegate_->didSuccessfulyRegister())
        NotificationCenter::defaultCenter().post(QStringLiteral("RegisteredNotification"));
    return true;
}

bool MRXSIPManager::didSuccessfulyUnRegister()
{
    APP_LOG_INFO(QString());
    if (!registrationDelegate_ || !registrationDelegate_->didSuccessfulyUnRegister())
        NotificationCenter::defaultCenter().post(QStringLiteral("UnregisteredNotification"));
    return true;
}

bool MRXSIPManager::didFailToRegisterWithError(const Error &error)
{
    APP_LOG_INFO(QString());
    if (!registrationDelegate_ || !registrationDelegate_->didFailToRegisterWithError(error))
        NotificationCenter::defaultCenter().post(QStringLiteral("RegisteraionFailedNotification"),
                                                 QVariant::fromValue(error));
    proceedForUnRegistration();
    return true;
}

bool MRXSIPManager::didRecieveMWInfo(const MessageSummaryDictionary &info)
{
    APP_LOG_INFO(QString());
    if (!accountDelegate_ || !accountDelegate_->didRecieveMWInfo(info))
        NotificationCenter::defaultCenter().post(QStringLiteral("MessageWaitingInformationUpdated"),
                                                 QVariant::fromValue(info));
    return true;
}

MRXCallPtr MRXSIPManager::makeCallWithUserNameOrExtension(const QString &number)
{
    return calls_.makeCall(number);
}

MRXCallPtr MRXSIPManager::getCurrentCall() const
{
    return calls_.currentCall();
}

void MRXSIPManager::didRecieveIncomingCall(const MRXCallPtr &call)
{
    APP_LOG_INFO(QString());
    if (!callDelegate_ || !callDelegate_->didRecieveIncomingCall(call))
        NotificationCenter::defaultCenter().post(QStringLiteral("IncomingCallNotification"), QVariant::fromValue(call));
}

void MRXSIPManager::callStateChangedForCall(const MRXCallPtr &call)
{
    APP_LOG_INFO(QString());
    if (!callDelegate_ || !callDelegate_->callStateChangedForCall(call))
        NotificationCenter::defaultCenter().post(QStringLiteral("CallStateChanged"), QVariant::fromValue(call));
}

void MRXSIPManager::holdStateChangedForCall(const MRXCallPtr &call)
{
    APP_LOG_INFO(QString());
    if (callDelegate_)
        callDelegate_->holdStateChangedForCall(call);
}

void MRXSIPManager::didSucceedToTransferCall()
{
    APP_LOG_INFO(QString());
    if (callDelegate_)
        callDelegate_->didSucceedToTransferCall();
}

void MRXSIPManager::didFailToTransferCallWithError(const Error &error)
{
    APP_LOG_INFO(QString());
    if (callDelegate_)
        callDelegate_->didFailToTransferCallWithError(error);
}

void MRXSIPManager::shouldUpdateCallStatistics(const MRXCallStatistics &statistics)
{
    if (callDelegate_)
        callDelegate_->shouldUpdateCallStatistics(statistics);
}

void MRXSIPManager::shouldUpdateCallTime(const QString &callTime)
{
    if (callDelegate_)
        callDelegate_->shouldUpdateCallTime(callTime);
}
