#pragma once

#include "engine/sip/OutboundProxySource.h"

#include <QObject>
#include <QString>

#include <memory>

namespace linphone {
class Address;
class Core;
class CoreListener;
class Event;
} // namespace linphone

// Subscribes to "message-summary" at the account's own address and passes on the bodies of
// the NOTIFYs that belong to that subscription or come from the outbound proxy. Any other
// NOTIFY is answered by the library and goes no further, so no host can set the count.
class MessageSummarySubscription : public QObject {
    Q_OBJECT
public:
    static constexpr int kExpires = 3600;

    MessageSummarySubscription(const std::shared_ptr<linphone::Core> &core, const QString &outboundProxy);
    ~MessageSummarySubscription() override;

    void subscribe(const std::shared_ptr<const linphone::Address> &identity);
    bool isSubscribed() const { return subscription_ != nullptr; }

signals:
    void bodyReceived(const QString &body);

private:
    class Listener;

    void onNotify(const std::shared_ptr<linphone::Event> &event, const std::string &eventName, const QString &body);

    std::shared_ptr<linphone::Core> core_;
    OutboundProxySource outboundProxy_;
    std::shared_ptr<linphone::Event> subscription_;
    std::shared_ptr<Listener> listener_;
};
