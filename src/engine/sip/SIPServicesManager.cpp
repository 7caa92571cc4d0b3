#include "engine/sip/SIPServicesManager.h"

#include "base/MainThread.h"
#include "engine/sip/ConfigurationManager.h"
#include "engine/sip/MessageSummarySubscription.h"
#include "engine/sip/SIPServicesAccount.h"
#include "engine/sip/SIPServicesCalls.h"
#include "engine/sip/SipAccount.h"
#include "engine/sip/SipCoreFactory.h"
#include "engine/sip/SipEndpoint.h"
#include "engine/sip/SipLogWriter.h"
#include "engine/sip/SipTransport.h"

#include <linphone++/linphone.hh>

#include <QPointer>

#include <arpa/inet.h>
#include <netdb.h>

SIPServicesManager::SIPServicesManager(ConfigurationManager &configuration, QObject *parent)
    : QObject(parent)
    , configuration_(configuration)
    , endpoint_(std::make_unique<SipEndpoint>())
    , calls_(std::make_unique<SIPServicesCalls>())
{
    SipLogWriter::sharedWriter();
    // Ready long before credentials arrive; its lines go through the writer made just above.
    SipCoreFactory::prepareLibraryInBackground();
    configuration_.setCore(this);
    calls_->setDelegate(this);
    endpoint_->addObserver(calls_.get());
    connect(endpoint_.get(), &SipEndpoint::stopped, this, &SIPServicesManager::onEndpointStopped);
}

SipCallOperations &SIPServicesManager::callOperations()
{
    return *calls_;
}

void SIPServicesManager::addCoreObserver(SipCoreObserver *observer)
{
    endpoint_->addObserver(observer);
}

void SIPServicesManager::removeCoreObserver(SipCoreObserver *observer)
{
    endpoint_->removeObserver(observer);
}

void SIPServicesManager::setCallAudio(SipCallAudio *audio)
{
    calls_->setCallAudio(audio);
}

SIPServicesManager::~SIPServicesManager()
{
    endpoint_->removeObserver(calls_.get());
    configuration_.setCore(nullptr);
    account_.reset();
}

void SIPServicesManager::configureEndpoint()
{
    const auto &config = configuration_.getEndpointConfiguration();
    if (!config)
        return;
    transportType_ = SipTransport::typeForNumber(config->transport);
    port_ = config->port.toInt();
    userAgent_ = config->userAgent;
}

void SIPServicesManager::configureAccount()
{
    const auto &config = configuration_.getAccountConfiguration();
    if (!config)
        return;
    domain_ = config->domain;
    calls_->setDomain(domain_);
    userName_ = config->userName;
    password_ = config->password;
    outboundProxy_ = resolveHostName(config->outboundProxy);
    calls_->setOutboundProxy(OutboundProxySource(outboundProxy_));
}

void SIPServicesManager::configureLogger()
{
    const auto &config = configuration_.getLogConfiguration();
    if (config)
        logLevel_ = config->logLevel;
}

void SIPServicesManager::reConfigureLogging()
{
    if (endpoint_->hasCore())
        SipLogWriter::sharedWriter().applyLevel(logLevel_);
}

void SIPServicesManager::setCodecPriority(int priority, const QString &codecName)
{
    codecPriorities_.set(codecName, priority);
    if (endpoint_->isRunning())
        codecPriorities_.apply(endpoint_->core());
}

QString SIPServicesManager::resolveHostName(const QString &name)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo *found = nullptr;
    if (name.isEmpty() || getaddrinfo(name.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found)
        return name;
    char text[INET_ADDRSTRLEN] = {};
    const auto *address = reinterpret_cast<const sockaddr_in *>(found->ai_addr);
    const bool converted = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
    freeaddrinfo(found);
    return converted && text[0] ? QString::fromLatin1(text) : name;
}

MessageSummaryDictionary SIPServicesManager::mapSIPFieldsToDictionary(const QString &text)
{
    // Some servers end body lines with a bare LF; the key ends at the line's last ": ".
    MessageSummaryDictionary fields;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype separator = line.lastIndexOf(u": ");
        if (separator >= 0)
            fields.insert(line.left(separator).toString(), line.mid(separator + 2).toString());
    }
    return fields;
}

Error SIPServicesManager::stillLoggingOutError()
{
    return Error{kSipErrorDomain, 0, QStringLiteral("Still Logging out"), {}};
}

void SIPServicesManager::prepareForRegistration()
{
    if (endpoint_->isStopping()) {
        startWhenStopped_ = true;
        return;
    }
    if (!endpoint_->hasCore()) {
        proceedForRegistration();
        return;
    }
    if (!account_ || !account_->account().refreshRegistration()) {
        SipLogWriter::libraryLog(SipLogWriter::kTraceLevel,
                                 QStringLiteral("Failed to set registration true : no account to register"));
        reportStartFailure({});
    }
}

void SIPServicesManager::proceedForRegistration()
{
    SipLogWriter::sharedWriter().applyLevel(logLevel_);
    const SipEndpoint::Settings settings{transportType_, port_, userAgent_};
    const auto failure = endpoint_->start(settings);
    // Creating a core resets the library's log level.
    SipLogWriter::sharedWriter().applyLevel(logLevel_);
    if (failure) {
        reportStartFailure(*failure);
        return;
    }
    OutboundProxySource(outboundProxy_).takeNewCallsOnlyFromHere(endpoint_->listeningPort());
    const SipAccount::Settings accountSettings{userName_, domain_, password_, outboundProxy_,
                                               SipTransport::name(transportType_)};
    QString error;
    auto account = SipAccount::create(endpoint_->core(), accountSettings, &error);
    if (!account) {
        reportStartFailure(error);
        return;
    }
    auto messageSummary = std::make_unique<MessageSummarySubscription>(endpoint_->core(), outboundProxy_);
    account_ = std::make_unique<SIPServicesAccount>(std::move(account), std::move(messageSummary), this);
}

void SIPServicesManager::reportStartFailure(const QString &message)
{
    if (!message.isEmpty())
        SipLogWriter::libraryLog(SipLogWriter::kTraceLevel, message);
    MainThread::dispatch([self = QPointer(this)] {
        if (self)
            self->didFailToRegisterWithError(stillLoggingOutError());
    });
}

void SIPServicesManager::prepareForUnregistration()
{
    startWhenStopped_ = false;
    if (!endpoint_->hasCore())
        return;
    account_.reset();
    endpoint_->stop();
}

void SIPServicesManager::onEndpointStopped()
{
    if (std::exchange(startWhenStopped_, false))
        proceedForRegistration();
}

void SIPServicesManager::cleanUpCallsAndSendUnregister(std::chrono::milliseconds deadline)
{
    if (!endpoint_->isRunning())
        return;
    const auto core = endpoint_->core();
    core->terminateAllCalls();
    if (account_)
        account_->account().disableRegistration();
    endpoint_->iterateUntil(
        [this, core] { return core->getCallsNb() == 0 && (!account_ || account_->account().isRegistrationCleared()); },
        deadline);
}

void SIPServicesManager::didSuccessfulyRegister()
{
    if (registrationDelegate_)
        registrationDelegate_->didSuccessfulyRegister();
}

void SIPServicesManager::didSuccessfulyUnRegister()
{
    if (registrationDelegate_)
        registrationDelegate_->didSuccessfulyUnRegister();
}

void SIPServicesManager::didFailToRegisterWithError(const Error &error)
{
    if (registrationDelegate_)
        registrationDelegate_->didFailToRegisterWithError(error);
}

void SIPServicesManager::didRecieveMessageWaitingInfo(const QString &body)
{
    if (accountDelegate_)
        accountDelegate_->didRecieveMWInfo(mapSIPFieldsToDictionary(body));
}

bool SIPServicesManager::didRecieveIncomingCall(const CallInfoDictionary &call)
{
    return callDelegate_ && callDelegate_->didRecieveIncomingCall(call);
}

bool SIPServicesManager::callStateChangedForCall(const CallInfoDictionary &call)
{
    return callDelegate_ && callDelegate_->callStateChangedForCall(call);
}

bool SIPServicesManager::onCallMediaStateChanged()
{
    return callDelegate_ && callDelegate_->onCallMediaStateChanged();
}

bool SIPServicesManager::didSucceedToTransferCall()
{
    return callDelegate_ && callDelegate_->didSucceedToTransferCall();
}

bool SIPServicesManager::didFailToTransferCallWithError(const Error &error)
{
    return callDelegate_ && callDelegate_->didFailToTransferCallWithError(error);
}
