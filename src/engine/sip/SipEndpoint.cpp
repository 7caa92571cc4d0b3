#include "engine/sip/SipEndpoint.h"

#include "engine/sip/SipTransport.h"

#include "engine/sip/SipCoreFactory.h"
#include "engine/sip/SipCoreObserver.h"
#include "engine/sip/SipSocketWatch.h"

#include <linphone++/linphone.hh>

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace {

constexpr int kAnyPort = -1;

// Call states in which the stack has a transaction or a media change under way; in the others
// (ringing, talking, held) it only waits for the far end or the user, and traffic wakes it.
bool callNeedsStack(linphone::Call::State state)
{
    using State = linphone::Call::State;
    switch (state) {
    case State::IncomingReceived:
    case State::IncomingEarlyMedia:
    case State::OutgoingRinging:
    case State::OutgoingEarlyMedia:
    case State::StreamsRunning:
    case State::Paused:
    case State::PausedByRemote:
    case State::Released:
        return false;
    default:
        return true;
    }
}

std::optional<SipSocketWatch::Peer> serverOf(const std::shared_ptr<linphone::Account> &account)
{
    const auto server = account->getParams()->getServerAddress();
    QHostAddress address;
    if (!server || !address.setAddress(QString::fromStdString(server->getDomain())))
        return std::nullopt;
    const int port = server->getPort();
    return SipSocketWatch::Peer{address, quint16(port > 0 ? port : 5060)};
}

} // namespace

// Any state change of the core is a sign of activity; some mean the stack has work under way.
class SipEndpoint::ActivityListener : public linphone::CoreListener {
public:
    explicit ActivityListener(SipEndpoint *owner)
        : owner_(owner)
    {
    }

    void onGlobalStateChanged(const std::shared_ptr<linphone::Core> &, linphone::GlobalState,
                              const std::string &) override
    {
        owner_->updateStackBusy();
    }
    void onCallStateChanged(const std::shared_ptr<linphone::Core> &, const std::shared_ptr<linphone::Call> &,
                            linphone::Call::State, const std::string &) override
    {
        owner_->updateStackBusy();
    }
    void onTransferStateChanged(const std::shared_ptr<linphone::Core> &, const std::shared_ptr<linphone::Call> &,
                                linphone::Call::State) override
    {
        owner_->updateStackBusy();
    }
    void onSubscriptionStateChanged(const std::shared_ptr<linphone::Core> &, const std::shared_ptr<linphone::Event> &,
                                    linphone::SubscriptionState) override
    {
        owner_->updateStackBusy();
    }
    void onNotifyReceived(const std::shared_ptr<linphone::Core> &, const std::shared_ptr<linphone::Event> &,
                          const std::string &, const std::shared_ptr<const linphone::Content> &) override
    {
        owner_->updateStackBusy();
    }
    void onAccountRegistrationStateChanged(const std::shared_ptr<linphone::Core> &,
                                           const std::shared_ptr<linphone::Account> &, linphone::RegistrationState,
                                           const std::string &) override
    {
        owner_->socketsChanged_ = true;
        owner_->updateStackBusy();
    }

private:
    SipEndpoint *owner_;
};

SipEndpoint::SipEndpoint(QObject *parent)
    : QObject(parent)
    , activityListener_(std::make_shared<ActivityListener>(this))
    , socketWatch_(std::make_unique<SipSocketWatch>())
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SipEndpoint::iterate);
    connect(socketWatch_.get(), &SipSocketWatch::readable, this, &SipEndpoint::iterateOnTraffic);
}

SipEndpoint::~SipEndpoint()
{
    // The final stop must not schedule anything: this may run after the event loop is gone.
    if (core_)
        core_->removeListener(activityListener_);
    if (core_ && running_)
        core_->stop();
    release();
}

void SipEndpoint::addObserver(SipCoreObserver *observer)
{
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void SipEndpoint::removeObserver(SipCoreObserver *observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

std::optional<QString> SipEndpoint::start(const Settings &settings)
{
    if (core_)
        return QStringLiteral("Failed to create library : a library already exists");
    core_ = SipCoreFactory::createCore();
    if (!core_)
        return QStringLiteral("Failed to create library : the core could not be created");
    core_->addListener(activityListener_);
    wake();
    core_->setUserAgent(settings.userAgent.toStdString(), "");

    const QString name = SipTransport::name(settings.transportType);
    if (name.isEmpty())
        return QStringLiteral("Failed to create transport : unsupported transport type %1").arg(settings.transportType);
    auto transports = linphone::Factory::get()->createTransports();
    transports->setUdpPort(0);
    transports->setTcpPort(0);
    transports->setTlsPort(0);
    transports->setDtlsPort(0);
    const int port = settings.port > 0 ? settings.port : kAnyPort;
    if (name == QLatin1String("UDP"))
        transports->setUdpPort(port);
    else if (name == QLatin1String("TCP"))
        transports->setTcpPort(port);
    else
        transports->setTlsPort(port);
    core_->enableIpv6((settings.transportType & SipTransport::kIpv6Flag) != 0);
    if (core_->setTransports(transports) != 0)
        return QStringLiteral("Failed to create transport : port %1 refused").arg(settings.port);

    if (core_->start() != 0)
        return QStringLiteral("Failed to start library : the core did not start");
    running_ = true;
    socketsChanged_ = true;
    const auto core = core_;
    for (auto *observer : std::vector(observers_))
        observer->sipCoreStarted(core);
    return std::nullopt;
}

void SipEndpoint::setIterationInterval(std::chrono::milliseconds interval)
{
    auto intervals = pacer_.intervals();
    intervals.busy = interval;
    pacer_.setIntervals(intervals);
}

void SipEndpoint::setIterationIntervals(const SipIterationPacer::Intervals &intervals)
{
    pacer_.setIntervals(intervals);
    if (core_)
        scheduleNextIteration();
}

bool SipEndpoint::isIteratingBusy() const
{
    return stopping_ || pacer_.isBusy(SipIterationPacer::Clock::now());
}

void SipEndpoint::wake()
{
    const auto now = SipIterationPacer::Clock::now();
    pacer_.noteActivity(now);
    if (core_ && !iterating_ && nextIteration_ > now + pacer_.intervals().busy)
        armTimer(pacer_.intervals().busy);
}

void SipEndpoint::armTimer(std::chrono::milliseconds interval)
{
    // Without an event loop (the program is ending) there is nothing to schedule.
    if (!QAbstractEventDispatcher::instance())
        return;
    nextIteration_ = SipIterationPacer::Clock::now() + interval;
    timer_.start(interval);
}

void SipEndpoint::updateStackBusy()
{
    if (!core_)
        return;
    const auto calls = core_->getCalls();
    const bool callsBusy
        = std::any_of(calls.begin(), calls.end(), [](const auto &call) { return callNeedsStack(call->getState()); });
    const auto accounts = core_->getAccountList();
    const bool registering = std::any_of(accounts.begin(), accounts.end(), [](const auto &account) {
        return account->getState() == linphone::RegistrationState::Progress;
    });
    pacer_.setStackBusy(callsBusy || registering || core_->getGlobalState() != linphone::GlobalState::On);
    wake();
}

int SipEndpoint::listeningPort() const
{
    if (!core_)
        return 0;
    // One transport is on at a time; the others report 0.
    const auto used = core_->getTransportsUsed();
    return std::max({used->getUdpPort(), used->getTcpPort(), used->getTlsPort()});
}

void SipEndpoint::stop()
{
    if (!core_ || stopping_)
        return;
    for (auto *observer : std::vector(observers_))
        observer->sipCoreStopping();
    if (!running_) {
        finishStop();
        return;
    }
    stopping_ = true;
    socketWatch_->clear();
    wake();
    core_->terminateAllCalls();
    core_->stopAsync();
}

bool SipEndpoint::iterateUntil(const std::function<bool()> &done, std::chrono::milliseconds deadline)
{
    QElapsedTimer clock;
    clock.start();
    while (core_ && !done()) {
        if (clock.elapsed() >= deadline.count())
            return false;
        core_->iterate();
        QThread::msleep(2);
    }
    return done();
}

void SipEndpoint::iterate()
{
    if (!core_)
        return;
    const auto core = core_;
    iterating_ = true;
    core->iterate();
    iterating_ = false;
    if (stopping_ && core->getGlobalState() == linphone::GlobalState::Off) {
        finishStop();
        return;
    }
    scheduleNextIteration();
}

void SipEndpoint::iterateOnTraffic()
{
    // Level-triggered: quiet until the next scheduled iteration, so data the stack leaves
    // unread cannot spin the event loop.
    socketWatch_->setEnabled(false);
    socketsChanged_ = true;
    pacer_.noteActivity(SipIterationPacer::Clock::now());
    iterate();
}

void SipEndpoint::scheduleNextIteration()
{
    const auto now = SipIterationPacer::Clock::now();
    const bool busy = stopping_ || pacer_.isBusy(now);
    if (running_ && !stopping_ && (socketsChanged_ || (wasBusy_ && !busy)))
        watchSipSockets();
    socketWatch_->setEnabled(!stopping_);
    wasBusy_ = busy;
    armTimer(busy ? pacer_.intervals().busy : pacer_.intervals().idle);
}

void SipEndpoint::watchSipSockets()
{
    socketsChanged_ = false;
    QList<SipSocketWatch::Peer> servers;
    for (const auto &account : core_->getAccountList())
        if (const auto server = serverOf(account))
            servers.append(*server);
    const auto transports = core_->getTransportsUsed();
    const int port = std::max({transports->getUdpPort(), transports->getTcpPort(), transports->getTlsPort()});
    socketWatch_->setAddresses(quint16(std::max(port, 0)), servers);
    socketWatch_->rescan();
}

void SipEndpoint::finishStop()
{
    release();
    emit stopped();
}

void SipEndpoint::release()
{
    timer_.stop();
    nextIteration_ = SipIterationPacer::Clock::time_point::max();
    socketWatch_->clear();
    if (core_)
        core_->removeListener(activityListener_);
    core_.reset();
    running_ = false;
    stopping_ = false;
    wasBusy_ = false;
    pacer_.setStackBusy(false);
}
