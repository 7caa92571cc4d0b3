#include "engine/sip/MessageSummarySubscription.h"

#include "base/Log.h"
#include "engine/sip/SipTransport.h"

#include <linphone++/linphone.hh>

#include <QRegularExpression>

namespace {

const std::string kEventName = "message-summary";

} // namespace

class MessageSummarySubscription::Listener : public linphone::CoreListener {
public:
    explicit Listener(MessageSummarySubscription *owner)
        : owner_(owner)
    {
    }

    void onNotifyReceived(const std::shared_ptr<linphone::Core> &, const std::shared_ptr<linphone::Event> &event,
                          const std::string &notifiedEvent, const std::shared_ptr<const linphone::Content> &body) override
    {
        owner_->onNotify(event, notifiedEvent, body ? QString::fromStdString(body->getUtf8Text()) : QString());
    }

private:
    MessageSummarySubscription *owner_;
};

MessageSummarySubscription::MessageSummarySubscription(const std::shared_ptr<linphone::Core> &core,
                                                       const QString &outboundProxy)
    : core_(core)
    , outboundProxy_(outboundProxy)
    , listener_(std::make_shared<Listener>(this))
{
    core_->addListener(listener_);
}

MessageSummarySubscription::~MessageSummarySubscription()
{
    core_->removeListener(listener_);
    if (subscription_)
        subscription_->terminate();
}

void MessageSummarySubscription::subscribe(const std::shared_ptr<const linphone::Address> &identity)
{
    if (subscription_ || !identity)
        return;
    subscription_ = core_->createSubscribe(identity, kEventName, kExpires);
    if (!subscription_)
        return;
    subscription_->addCustomHeader("Accept", "application/simple-message-summary");
    if (subscription_->sendSubscribe(nullptr) != 0)
        APP_LOG_WARN(QStringLiteral("message-summary subscription could not be sent"));
}

void MessageSummarySubscription::onNotify(const std::shared_ptr<linphone::Event> &event, const std::string &eventName,
                                          const QString &body)
{
    if (eventName != kEventName)
        return;
    const bool ours = subscription_ && event && event->cPtr() == subscription_->cPtr();
    if (!ours && !comesFromOutboundProxy(event)) {
        APP_LOG_WARN(QStringLiteral("message-summary NOTIFY from an unknown sender ignored"));
        return;
    }
    if (!body.isEmpty())
        emit bodyReceived(body);
}

bool MessageSummarySubscription::comesFromOutboundProxy(const std::shared_ptr<linphone::Event> &event) const
{
    if (!event)
        return false;
    // The last hop is the topmost Via; the stack marks it with the real source ("received",
    // "rport") whenever the sender's own claim differs.
    const QString via = QString::fromStdString(event->getCustomHeader("Via"));
    static const QRegularExpression sentBy(QStringLiteral("^SIP/2\\.0/\\S+\\s+([^:;\\s]+)(?::(\\d+))?"));
    static const QRegularExpression received(QStringLiteral(";received=([^;,\\s]+)"));
    static const QRegularExpression rport(QStringLiteral(";rport=(\\d+)"));
    const auto sentByMatch = sentBy.match(via);
    if (!sentByMatch.hasMatch())
        return false;
    const auto receivedMatch = received.match(via);
    const auto rportMatch = rport.match(via);
    const QString host = receivedMatch.hasMatch() ? receivedMatch.captured(1) : sentByMatch.captured(1);
    const QString port = rportMatch.hasMatch() ? rportMatch.captured(1) : sentByMatch.captured(2);
    return host == outboundProxy_ && port == QString::number(SipTransport::kOutboundProxyPort);
}
