#pragma once

#include "engine/sip/SIPServiceDelegates.h"

#include <QObject>

class ChosenSoundDevices;
class ConfigurationManager;
class RegistrationManagerProtocol;
class SIPServicesManager;

// Starts and stops registration, un-registers at exit, and on every successful REGISTER
// (refreshes too) re-applies the codec priorities and the chosen sound devices before
// passing the success up.
class RegistrationManager : public QObject, public SIPServiceRegistrationDelegate {
    Q_OBJECT
public:
    // Without sound devices only the codec priorities are re-applied.
    RegistrationManager(SIPServicesManager &services, ConfigurationManager &configuration,
                        ChosenSoundDevices *soundDevices, QObject *parent = nullptr);
    ~RegistrationManager() override;

    void setRegistrationManagerDelegate(RegistrationManagerProtocol *delegate) { delegate_ = delegate; }

    void registerToServer();
    void unregisterFromServer();
    void cleanUpForApplicationTermination();
    void setUpDefaultCodecPriorities();

    bool didSuccessfulyRegister() override;
    bool didSuccessfulyUnRegister() override;
    bool didFailToRegisterWithError(const Error &error) override;

private:
    SIPServicesManager &services_;
    ConfigurationManager &configuration_;
    RegistrationManagerProtocol *delegate_ = nullptr;
    ChosenSoundDevices *soundDevices_;
};
