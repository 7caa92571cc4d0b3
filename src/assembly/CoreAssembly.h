#pragma once

#include <QList>
#include <QSslCertificate>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppManager;
class AudioRoutingManager;
class CallManager;
class CallStateManager;
class CallStatisticsManager;
class MRXCallActionManager;
class MRXCallStateManager;
class MRXContactsManager;
class MRXLogManager;
class MRXLoginManager;
class MRXMWIProvider;
class MRXNetworkMonitor;
class MRXNetworkWrapper;
class MRXSIPManager;
class MRXSettingsManager;
class MRXVoIPCallManager;
class RootScreenRole;
class SIPServiceCallDelegate;
class SIPServicesManager;
class SipConnectionService;
class SipRegistrationService;
class SipSoundDeviceManager;

// The core of the program, built once: every shared object created in layer order, wired to the
// others, and torn down in reverse order. The program and the test driver both run on it; the
// layer above takes the root-screen role and sets the call coordinator.
class CoreAssembly {
public:
    struct Options {
        // Placed between the connection manager and the SIP side's registration: given the SIP side,
        // returns what the connection manager registers through (the test driver reports results).
        std::function<std::unique_ptr<SipRegistrationService>(SipRegistrationService &)> registrationTap;
        // Likewise between the SIP layer's call events and the call manager.
        std::function<std::unique_ptr<SIPServiceCallDelegate>(SIPServiceCallDelegate &)> callEventTap;
        // How long one second of the reconnection back-off lasts (shorter in tests).
        std::chrono::milliseconds reconnectSecond{1000};
        // Trusted for HTTPS besides the system's authorities (a test back-end's own).
        QList<QSslCertificate> extraCaCertificates;
        // The local SIP port; none keeps the SIP side's own.
        std::optional<int> sipPort;
    };

    // The data folder must be chosen before: the log manager opens its files there.
    CoreAssembly();
    explicit CoreAssembly(Options options);
    ~CoreAssembly();
    CoreAssembly(const CoreAssembly &) = delete;
    CoreAssembly &operator=(const CoreAssembly &) = delete;

    MRXLogManager &logManager();
    AppManager &appState();
    // Held by the screen that owns the window; the core shows toasts and the like through it.
    RootScreenRole &rootScreen();
    AudioRoutingManager &audioRouting();
    SIPServicesManager &sipServices();
    SipSoundDeviceManager &sipSoundDevices();
    MRXSIPManager &sipManager();
    CallManager &callManager();
    CallStatisticsManager &callStatistics();
    MRXMWIProvider &messageWaiting();
    MRXContactsManager &contacts();
    MRXNetworkMonitor &networkMonitor();
    MRXNetworkWrapper &networkWrapper();
    SipConnectionService &sipConnection();
    MRXSettingsManager &connectionManager();
    MRXLoginManager &loginManager();
    MRXVoIPCallManager &voipCalls();
    CallStateManager &callState();
    MRXCallStateManager &callStateManager();
    MRXCallActionManager &callActions();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
