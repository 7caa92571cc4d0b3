#include "assembly/CoreAssembly.h"

#include "assembly/RootScreenRole.h"
#include "engine/MRXSIPManager.h"
#include "engine/audio/AudioRoutingManager.h"
#include "engine/calls/CallManager.h"
#include "engine/calls/CallStateManager.h"
#include "engine/calls/CallStatisticsManager.h"
#include "engine/calls/MRXCallActionManager.h"
#include "engine/calls/MRXCallStateManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "engine/registration/MRXMWIProvider.h"
#include "engine/registration/MRXSipConnectionProvider.h"
#include "engine/registration/RegistrationManager.h"
#include "engine/sip/ConfigurationManager.h"
#include "engine/sip/SIPServicesManager.h"
#include "engine/sip/SipSoundDeviceManager.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "services/MRXLogManager.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/MRXSettingsManager.h"
#include "signin/Reachability.h"
#include "signin/SipConnectionService.h"
#include "signin/kazoo/MRXNetworkWrapper.h"
#include "signin/kazoo/RestClient.h"

// Members are built in the order they are declared and destroyed in reverse: each one only
// uses those above it.
struct CoreAssembly::Parts {
    explicit Parts(Options options);
    ~Parts();

    SipRegistrationService &registrationSide()
    {
        return registrationTap ? *registrationTap : static_cast<SipRegistrationService &>(sipConnection);
    }

    MRXLogManager logs;
    AppManager appState;
    RootScreenRole rootScreen;

    AudioRoutingManager audioRouting;
    ConfigurationManager configuration;
    SIPServicesManager sipServices{configuration};
    SipSoundDeviceManager sipSoundDevices{audioRouting.pulseClient()};
    RegistrationManager registration{sipServices, configuration, &audioRouting};
    CallStatisticsManager callStatistics{sipServices.callOperations()};
    CallManager callManager{sipServices.callOperations(), callStatistics};
    std::unique_ptr<SIPServiceCallDelegate> callEventTap;
    MRXSIPManager sipManager{
        MRXSIPManager::Layers{configuration, registration, sipServices, callManager, callStatistics}};
    MRXMWIProvider messageWaiting;

    MRXContactsManager contacts{appState};

    MRXNetworkMonitor networkMonitor{Reachability::reachabilityForInternetConnection()};
    MRXNetworkWrapper networkWrapper{networkMonitor};
    SipConnectionService sipConnection{sipManager};
    std::unique_ptr<SipRegistrationService> registrationTap;
    MRXSettingsManager connection;
    MRXLoginManager login;

    MRXVoIPCallManager voipCalls;
    CallStateManager callState;
    MRXCallStateManager callStateManager{voipCalls, callState};
    MRXCallActionManager callActions{voipCalls, callState, contacts};
};

CoreAssembly::Parts::Parts(Options options)
    : callEventTap(options.callEventTap ? options.callEventTap(callManager) : nullptr)
    , registrationTap(options.registrationTap ? options.registrationTap(sipConnection) : nullptr)
    , connection(MRXSettingsManager::Dependencies{registrationSide(), contacts, appState, rootScreen, networkWrapper,
                                                  [this] { return networkMonitor.isReachable(); },
                                                  options.reconnectSecond})
    , login(MRXLoginManager::Dependencies{connection, appState, rootScreen,
                                          [this] { return networkMonitor.isReachable(); }})
    , voipCalls([this](const QString &number) { return sipManager.makeCallWithUserNameOrExtension(number); },
                [this] { return connection.callStartRefusal(); })
{
    audioRouting.setSipSoundDevices(&sipSoundDevices);
    sipServices.addCoreObserver(&sipSoundDevices);
    sipServices.setCallAudio(&sipSoundDevices);
    sipServices.setServicesCallDelegate(callEventTap ? callEventTap.get() : &callManager);
    sipManager.setAccountDelegate(&messageWaiting);
    sipManager.setCallDelegate(&callStateManager);
    networkWrapper.restClient().addCaCertificates(options.extraCaCertificates);
    if (options.sipPort)
        sipConnection.provider().setLocalPort(QString::number(*options.sipPort));
}

CoreAssembly::Parts::~Parts()
{
    sipManager.setCallDelegate(nullptr);
    sipManager.setAccountDelegate(nullptr);
    sipServices.setServicesCallDelegate(nullptr);
    sipServices.setCallAudio(nullptr);
    sipServices.removeCoreObserver(&sipSoundDevices);
    audioRouting.setSipSoundDevices(nullptr);
}

CoreAssembly::CoreAssembly()
    : CoreAssembly(Options())
{
}

CoreAssembly::CoreAssembly(Options options)
    : parts_(std::make_unique<Parts>(std::move(options)))
{
}

CoreAssembly::~CoreAssembly() = default;

MRXLogManager &CoreAssembly::logManager()
{
    return parts_->logs;
}
AppManager &CoreAssembly::appState()
{
    return parts_->appState;
}
RootScreenRole &CoreAssembly::rootScreen()
{
    return parts_->rootScreen;
}
AudioRoutingManager &CoreAssembly::audioRouting()
{
    return parts_->audioRouting;
}
SIPServicesManager &CoreAssembly::sipServices()
{
    return parts_->sipServices;
}
SipSoundDeviceManager &CoreAssembly::sipSoundDevices()
{
    return parts_->sipSoundDevices;
}
MRXSIPManager &CoreAssembly::sipManager()
{
    return parts_->sipManager;
}
CallManager &CoreAssembly::callManager()
{
    return parts_->callManager;
}
CallStatisticsManager &CoreAssembly::callStatistics()
{
    return parts_->callStatistics;
}
MRXMWIProvider &CoreAssembly::messageWaiting()
{
    return parts_->messageWaiting;
}
MRXContactsManager &CoreAssembly::contacts()
{
    return parts_->contacts;
}
MRXNetworkMonitor &CoreAssembly::networkMonitor()
{
    return parts_->networkMonitor;
}
MRXNetworkWrapper &CoreAssembly::networkWrapper()
{
    return parts_->networkWrapper;
}
SipConnectionService &CoreAssembly::sipConnection()
{
    return parts_->sipConnection;
}
MRXSettingsManager &CoreAssembly::connectionManager()
{
    return parts_->connection;
}
MRXLoginManager &CoreAssembly::loginManager()
{
    return parts_->login;
}
MRXVoIPCallManager &CoreAssembly::voipCalls()
{
    return parts_->voipCalls;
}
CallStateManager &CoreAssembly::callState()
{
    return parts_->callState;
}
MRXCallStateManager &CoreAssembly::callStateManager()
{
    return parts_->callStateManager;
}
MRXCallActionManager &CoreAssembly::callActions()
{
    return parts_->callActions;
}
