#pragma once

#include "engine/sip/CallStateMapper.h"
#include "engine/sip/SIPServiceDelegates.h"

#include <QElapsedTimer>
#include <QString>

#include <linphone++/linphone.hh>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// One call of the SIP layer: its id, the library's call, the microphone and hold flags, and
// the in-dialog requests waiting for the one in progress (the library takes one at a time) and
// the DTMF digits waiting for the sequence in progress.
class SIPServicesCall {
public:
    SIPServicesCall(int callId, std::shared_ptr<linphone::Call> call);

    int callId() const { return callId_; }
    const std::shared_ptr<linphone::Call> &call() const { return call_; }

    bool muted() const { return muted_; }
    void setMuted(bool muted) { muted_ = muted; }

    // Whether the call's audio stream runs (negotiated and not yet ended).
    bool hasAudioMedia() const;

    // The state to report for a library state: each state once, in order, nothing after the end.
    std::optional<SipCallState::State> stateToReport(linphone::Call::State state);
    bool endReported() const { return lastReported_ == SipCallState::Disconnected; }
    // Hung up by us, ended by the far end or failed: no request may start on it any more.
    bool isEndingOrEnded() const;
    void setHangUpRequested() { hangUpRequested_ = true; }
    // A call the library started by itself (following a far end's REFER): it is hung up, never reported.
    bool isUntracked() const { return untracked_; }
    void setUntracked() { untracked_ = true; }
    CallInfoDictionary info(SipCallState::State state) const;
    // Whole seconds since the call was first confirmed, on a monotonic clock: the library's own
    // duration subtracts wall-clock seconds, so a 1 s poll would see some seconds twice.
    qint64 secondsSinceConfirmed() const;

    // Sends the request now when no in-dialog request is pending, else when the pending one ends
    // (then the answer is true: the request is accepted).
    bool runInDialog(std::function<bool()> request);
    void runPendingRequests();
    void setReferPending(bool pending) { referPending_ = pending; }
    void dropPendingRequests() { pending_.clear(); }

    // Digits waiting for the library to finish sending earlier ones.
    const QString &pendingDtmf() const { return pendingDtmf_; }
    void appendPendingDtmf(const QString &digits) { pendingDtmf_ += digits; }
    void clearPendingDtmf() { pendingDtmf_.clear(); }

private:
    bool wasConfirmed() const { return sinceConfirmed_.isValid(); }
    bool inDialogRequestPending() const;
    void statusOfEnd(int *code, QString *reason) const;

    int callId_;
    std::shared_ptr<linphone::Call> call_;
    bool muted_ = false;
    bool referPending_ = false;
    bool hangUpRequested_ = false;
    bool untracked_ = false;
    QElapsedTimer sinceConfirmed_; // started once, when the call is first confirmed
    std::optional<SipCallState::State> lastReported_;
    linphone::Call::State lastReportedFrom_ = linphone::Call::State::Idle;
    std::deque<std::function<bool()>> pending_;
    QString pendingDtmf_;
};
