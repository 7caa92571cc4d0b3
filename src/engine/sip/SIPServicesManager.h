#pragma once

#include "base/Error.h"
#include "engine/sip/SIPServiceDelegates.h"
#include "engine/sip/SipCallOperations.h"
#include "engine/sip/SipCodecPriorities.h"
#include "engine/sip/SipCoreConfigurable.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class ConfigurationManager;
class SIPServicesAccount;
class SIPServicesCalls;
class SipCallAudio;
class SipCoreObserver;
class SipEndpoint;

// The SIP library's life cycle and the one account: start and register, re-register, tear
// down, un-register at exit. Configuration is stored here and takes effect at the next start;
// events go to whichever delegate answers them.
class SIPServicesManager : public QObject, public SipCoreConfigurable, public SIPServiceCallDelegate {
    Q_OBJECT
public:
    explicit SIPServicesManager(ConfigurationManager &configuration, QObject *parent = nullptr);
    ~SIPServicesManager() override;

    SipEndpoint &endpoint() { return *endpoint_; }
    // The call side; its events reach the call delegate set here.
    SipCallOperations &callOperations();
    // Told when the library's core starts and before it goes away.
    void addCoreObserver(SipCoreObserver *observer);
    void removeCoreObserver(SipCoreObserver *observer);
    // Asked before each call's audio starts; not owned, null for none.
    void setCallAudio(SipCallAudio *audio);

    void configureEndpoint() override;
    void configureAccount() override;
    void configureLogger() override;
    void reConfigureLogging() override;
    void setCodecPriority(int priority, const QString &codecName) override;

    void prepareForRegistration();
    void prepareForUnregistration();
    // At exit: hangs up, sends the un-REGISTER and iterates until it is answered or the deadline passes.
    void cleanUpCallsAndSendUnregister(std::chrono::milliseconds deadline = std::chrono::milliseconds(1500));

    // Host name to dotted IPv4 text; the name itself when it does not resolve.
    static QString resolveHostName(const QString &name);
    // One entry per "key: value" line of a message-summary body; split at the last ": ".
    static MessageSummaryDictionary mapSIPFieldsToDictionary(const QString &text);
    // Every failed start: the stack is still going away.
    static Error stillLoggingOutError();

    int logLevel() const { return logLevel_; }

    void setServicesRegistrationDelegate(SIPServiceRegistrationDelegate *delegate) { registrationDelegate_ = delegate; }
    void setServicesCallDelegate(SIPServiceCallDelegate *delegate) { callDelegate_ = delegate; }
    void setServicesAccountDelegate(SIPServiceAccountDelegate *delegate) { accountDelegate_ = delegate; }

    void didSuccessfulyRegister();
    void didSuccessfulyUnRegister();
    void didFailToRegisterWithError(const Error &error);
    void didRecieveMessageWaitingInfo(const QString &body);

    bool didRecieveIncomingCall(const CallInfoDictionary &call) override;
    bool callStateChangedForCall(const CallInfoDictionary &call) override;
    bool onCallMediaStateChanged() override;
    bool didSucceedToTransferCall() override;
    bool didFailToTransferCallWithError(const Error &error) override;

private:
    void proceedForRegistration();
    void reportStartFailure(const QString &message);
    void onEndpointStopped();

    ConfigurationManager &configuration_;
    // Apart, so the library's headers stay out of this one.
    std::unique_ptr<SipEndpoint> endpoint_;
    std::unique_ptr<SIPServicesCalls> calls_;
    std::unique_ptr<SIPServicesAccount> account_;
    SipCodecPriorities codecPriorities_;
    bool startWhenStopped_ = false;

    quint32 transportType_ = 0;
    int port_ = 0;
    QString userAgent_;
    QString domain_;
    QString userName_;
    QString password_;
    QString outboundProxy_;
    int logLevel_ = 0;

    SIPServiceRegistrationDelegate *registrationDelegate_ = nullptr;
    SIPServiceCallDelegate *callDelegate_ = nullptr;
    SIPServiceAccountDelegate *accountDelegate_ = nullptr;
};
