#pragma once

#include "engine/calls/CallManagerProtocol.h"
#include "engine/calls/CallStatisticsProtocol.h"
#include "engine/registration/RegistrationManagerProtocol.h"
#include "engine/sip/AccountConfiguration.h"
#include "engine/sip/EndpointConfiguration.h"
#include "engine/sip/LogConfiguration.h"
#include "engine/sip/SIPServiceDelegates.h"

#include <QObject>

#include <chrono>

class CallManager;
class CallStatisticsManager;
class ConfigurationManager;
class MRXCallDelegate;
class MRXAccountDelegate;
class MRXRegistrationDelegate;
class RegistrationManager;
class SIPServicesManager;

// The one entry to the telephony engine: configures it, starts and stops registration, and
// hands the engine's events to its delegates (or, without one, posts a notification).
// Every registration failure tears the stack down; "unregistered" follows after a delay.
class MRXSIPManager : public QObject,
                      public SIPServiceAccountDelegate,
                      public RegistrationManagerProtocol,
                      public CallManagerProtocol,
                      public CallStatisticsProtocol {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kUnregisterReportDelay{2000};

    struct Layers {
        ConfigurationManager &configuration;
        RegistrationManager &registration;
        SIPServicesManager &services;
        CallManager &calls;
        CallStatisticsManager &statistics;
    };

    explicit MRXSIPManager(Layers layers, QObject *parent = nullptr);
    ~MRXSIPManager() override;

    void setRegistrationDelegate(MRXRegistrationDelegate *delegate) { registrationDelegate_ = delegate; }
    MRXRegistrationDelegate *registrationDelegate() const { return registrationDelegate_; }
    void setAccountDelegate(MRXAccountDelegate *delegate) { accountDelegate_ = delegate; }
    void setCallDelegate(MRXCallDelegate *delegate) { callDelegate_ = delegate; }
    MRXCallDelegate *callDelegate() const { return callDelegate_; }

    void configureServerWithEndpointConfiguration(const EndpointConfiguration &endpoint,
                                                  const AccountConfiguration &account, const LogConfiguration &log);
    void reConfigureLoggingWithLogLevel(int level);
    void setCodecPriority(int priorityClass, int codecType);

    void proceedForRegistration();
    void proceedForUnRegistration();
    MRXCallPtr makeCallWithUserNameOrExtension(const QString &number);
    MRXCallPtr getCurrentCall() const;

    void setUnregisterReportDelay(std::chrono::milliseconds delay) { unregisterReportDelay_ = delay; }
    std::chrono::milliseconds unregisterReportDelay() const { return unregisterReportDelay_; }

    bool didSuccessfulyRegister() override;
    bool didSuccessfulyUnRegister() override;
    bool didFailToRegisterWithError(const Error &error) override;
    bool didRecieveMWInfo(const MessageSummaryDictionary &info) override;

    void didRecieveIncomingCall(const MRXCallPtr &call) override;
    void callStateChangedForCall(const MRXCallPtr &call) override;
    void holdStateChangedForCall(const MRXCallPtr &call) override;
    void didSucceedToTransferCall() override;
    void didFailToTransferCallWithError(const Error &error) override;
    void shouldUpdateCallStatistics(const MRXCallStatistics &statistics) override;
    void shouldUpdateCallTime(const QString &callTime) override;

private:
    void setLowerLayerDelegates(bool connected);

    ConfigurationManager &configuration_;
    RegistrationManager &registration_;
    SIPServicesManager &services_;
    CallManager &calls_;
    CallStatisticsManager &statistics_;
    MRXRegistrationDelegate *registrationDelegate_ = nullptr;
    MRXAccountDelegate *accountDelegate_ = nullptr;
    MRXCallDelegate *callDelegate_ = nullptr;
    std::chrono::milliseconds unregisterReportDelay_ = kUnregisterReportDelay;
    // Numbers each registration, so a late "unregistered" step never touches a newer one.
    quint64 registrationGeneration_ = 0;
};
