#pragma once

#include "engine/AccountConfiguration.h"
#include "engine/EndpointConfiguration.h"
#include "engine/LogConfiguration.h"
#include "engine/RegistrationManagerProtocol.h"
#include "engine/SIPServiceDelegates.h"

#include <QObject>

#include <chrono>

class ConfigurationManager;
class MRXAccountDelegate;
class MRXRegistrationDelegate;
class RegistrationManager;
class SIPServicesManager;

// The one entry to the telephony engine: configures it, starts and stops registration, and
// hands the engine's events to its delegates (or, without one, posts a notification).
// Every registration failure tears the stack down; "unregistered" follows after a delay.
class MRXSIPManager : public QObject, public SIPServiceAccountDelegate, public RegistrationManagerProtocol {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kUnregisterReportDelay{2000};

    static MRXSIPManager &sharedManager();

    MRXSIPManager(ConfigurationManager &configuration, RegistrationManager &registration, SIPServicesManager &services,
                  QObject *parent = nullptr);
    ~MRXSIPManager() override;

    void setRegistrationDelegate(MRXRegistrationDelegate *delegate) { registrationDelegate_ = delegate; }
    MRXRegistrationDelegate *registrationDelegate() const { return registrationDelegate_; }
    void setAccountDelegate(MRXAccountDelegate *delegate) { accountDelegate_ = delegate; }

    void configureServerWithEndpointConfiguration(const EndpointConfiguration &endpoint,
                                                  const AccountConfiguration &account, const LogConfiguration &log);
    void reConfigureLoggingWithLogLevel(int level);
    void setCodecPriority(int priorityClass, int codecType);

    void proceedForRegistration();
    void proceedForUnRegistration();

    void setUnregisterReportDelay(std::chrono::milliseconds delay) { unregisterReportDelay_ = delay; }
    std::chrono::milliseconds unregisterReportDelay() const { return unregisterReportDelay_; }

    bool didSuccessfulyRegister() override;
    bool didSuccessfulyUnRegister() override;
    bool didFailToRegisterWithError(const Error &error) override;
    bool didRecieveMWInfo(const MessageSummaryDictionary &info) override;

private:
    void setLowerLayerDelegates(bool connected);

    ConfigurationManager &configuration_;
    RegistrationManager &registration_;
    SIPServicesManager &services_;
    MRXRegistrationDelegate *registrationDelegate_ = nullptr;
    MRXAccountDelegate *accountDelegate_ = nullptr;
    std::chrono::milliseconds unregisterReportDelay_ = kUnregisterReportDelay;
    // Numbers each registration, so a late "unregistered" step never touches a newer one.
    quint64 registrationGeneration_ = 0;
};
