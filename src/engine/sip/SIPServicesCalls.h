#pragma once

#include "engine/sip/OutboundProxySource.h"
#include "engine/sip/SIPServiceDelegates.h"
#include "engine/sip/SipCallOperations.h"
#include "engine/sip/SipCoreObserver.h"

#include <QObject>
#include <QString>

#include <linphone++/linphone.hh>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CallCoreListener;
class SIPServicesCall;
class SipCallAudio;

// The call side of the SIP layer: places, answers and controls the calls of the running core
// and reports their events to one delegate, always by a queued call on the GUI thread, so an
// operation returns before any event it causes arrives.
class SIPServicesCalls : public QObject, public SipCallOperations, public SipCoreObserver {
public:
    explicit SIPServicesCalls(QObject *parent = nullptr);
    ~SIPServicesCalls() override;

    // The host of every number's address.
    void setDomain(const QString &domain) { domain_ = domain; }
    // The outbound proxy, the only sender whose new calls reach the user.
    void setOutboundProxy(const OutboundProxySource &proxy) { outboundProxy_ = proxy; }
    // Not owned; null stops the reports.
    void setDelegate(SIPServiceCallDelegate *delegate) { delegate_ = delegate; }
    // Not owned; asked before each call's audio starts. Without one the library's devices are used as they are.
    void setCallAudio(SipCallAudio *audio) { audio_ = audio; }

    void sipCoreStarted(const std::shared_ptr<linphone::Core> &core) override;
    void sipCoreStopping() override;

    std::optional<CallInfoDictionary> makeCall(const QString &number) override;
    void answerCall(int callId) override;
    void hangUpCall(int callId) override;
    void denyCall(int callId) override;
    bool holdCall(int callId) override;
    bool unholdCall(int callId) override;
    bool muteCall(int callId) override;
    bool unmuteCall(int callId) override;
    void sendDTMF(const QString &digits, int callId) override;
    void transferUnattendedForCall(int callId, const QString &destination) override;
    std::optional<CallStatisticsDictionary> getCallStatisticsForCall(int callId) override;
    void stopTransmittingMediaForCall(int callId) override;
    void startTransmittingMediaForCall(int callId) override;

private:
    std::shared_ptr<SIPServicesCall> find(int callId) const;
    std::shared_ptr<SIPServicesCall> recordFor(const std::shared_ptr<linphone::Call> &call);
    void hangUpUntracked(const std::shared_ptr<SIPServicesCall> &record);
    void callStateChanged(const std::shared_ptr<linphone::Call> &call, linphone::Call::State state);
    bool refusedArrival(const std::shared_ptr<linphone::Call> &call, linphone::Call::State state);
    void transferStateChanged(const std::shared_ptr<linphone::Call> &call, linphone::Call::State state);
    void runPendingRequestsLater(int callId);
    void sendPendingDtmf(int callId);
    bool setOnHold(int callId, bool onHold);
    bool setMicrophoneMuted(int callId, bool muted);
    void setMediaTransmitted(int callId, bool transmitted);
    void reportTransferFailure(int code, const QString &description);
    void deliver(std::function<void(SIPServiceCallDelegate &)> event);
    void prepareCallAudio();

    std::shared_ptr<linphone::Core> core_;
    std::shared_ptr<CallCoreListener> listener_;
    QString domain_;
    OutboundProxySource outboundProxy_;
    // Calls that did not come through the proxy: declined, never reported, forgotten once released.
    std::vector<std::shared_ptr<linphone::Call>> refusedCalls_;
    SIPServiceCallDelegate *delegate_ = nullptr;
    SipCallAudio *audio_ = nullptr;
    std::map<int, std::shared_ptr<SIPServicesCall>> calls_;
    // The id of the call being placed: the library reports its first states inside the invite.
    std::optional<int> placingCallId_;
};
