#include "engine/sip/MessageSummarySubscription.h"

#include "base/Log.h"

#include <linphone++/linphone.hh>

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
                          const std::string &notifiedEvent,
                          const std::shared_ptr<const linphone::Content> &body) override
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
    if (!event)
        return;
    const bool ours = subscription_ && event->cPtr() == subscription_->cPtr();
    if (!ours && !outboundProxy_.sentBy(QString::fromStdString(event->getCustomHeader("Via")))) {
        APP_LOG_WARN(QStringLiteral("message-summary NOTIFY from an unknown sender ignored"));
        return;
    }
    if (!body.isEmpty())
        emit bodyReceived(body);
}
