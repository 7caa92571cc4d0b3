#include "engine/sip/SipEndpoint.h"

#include "engine/sip/SipTransport.h"

#include "engine/sip/SipCoreFactory.h"
#include "engine/sip/SipCoreObserver.h"

#include <linphone++/linphone.hh>

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace {

constexpr int kAnyPort = -1;

} // namespace

SipEndpoint::SipEndpoint(QObject *parent)
    : QObject(parent)
{
    timer_.setInterval(std::chrono::milliseconds(5));
    connect(&timer_, &QTimer::timeout, this, &SipEndpoint::iterate);
}

SipEndpoint::~SipEndpoint()
{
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
    timer_.start();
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
    const auto core = core_;
    for (auto *observer : std::vector(observers_))
        observer->sipCoreStarted(core);
    return std::nullopt;
}

void SipEndpoint::stop()
{
    if (!core_ || stopping_)
        return;
    for (auto *observer : std::vector(observers_))
        observer->sipCoreStopping();
    if (!running_) {
        release();
        emit stopped();
        return;
    }
    stopping_ = true;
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
    core->iterate();
    if (stopping_ && core->getGlobalState() == linphone::GlobalState::Off) {
        release();
        emit stopped();
    }
}

void SipEndpoint::release()
{
    timer_.stop();
    core_.reset();
    running_ = false;
    stopping_ = false;
}
