#pragma once

#include "engine/MRXSIPManager.h"
#include "engine/audio/ChosenSoundDevices.h"
#include "engine/calls/CallManager.h"
#include "engine/calls/CallStatisticsManager.h"
#include "engine/registration/MRXSIPLoginCredentials.h"
#include "engine/registration/MRXSipConnectionProvider.h"
#include "engine/registration/MRXSipConnectionProviderDelegate.h"
#include "engine/registration/RegistrationManager.h"
#include "engine/sip/ConfigurationManager.h"
#include "engine/sip/SIPServicesManager.h"
#include "engine/sip/SipEndpoint.h"
#include "support/TempDataFolder.h"

#include <QObject>

#include <memory>

// Records what the connection provider reports, as signals a test can wait on.
class RecordingConnectionDelegate : public QObject, public MRXSipConnectionProviderDelegate {
    Q_OBJECT
public:
    bool sipDidSuccessfulyRegister() override;
    bool sipDidSuccessfulyUnRegister() override;
    bool sipDidFailToRegisterWithError(const Error &error) override;

signals:
    void registered();
    void unregistered();
    void failed(const Error &error);
};

class CountingSoundDevices : public ChosenSoundDevices {
public:
    void reapplyToSipLibrary() override { ++reapplied; }
    int reapplied = 0;
};

// The registration road from the connection provider down to the library, on its own
// configuration and data folder, with a short "unregistered" delay.
struct SipTestBench {
    SipTestBench();
    ~SipTestBench();

    static MRXSIPLoginCredentials credentials(const QString &user = QStringLiteral("alice"),
                                              const QString &password = QStringLiteral("alicepw"));
    void registerWith(const MRXSIPLoginCredentials &credentials);

    TempDataFolder data;
    ConfigurationManager configuration;
    CountingSoundDevices soundDevices;
    SIPServicesManager services{configuration};
    RegistrationManager registration{services, configuration, &soundDevices};
    CallStatisticsManager statistics{services.callOperations()};
    CallManager calls{services.callOperations(), statistics};
    MRXSIPManager sip{{configuration, registration, services, calls, statistics}};
    RecordingConnectionDelegate delegate;
    MRXSipConnectionProvider provider{sip, &delegate};
};
