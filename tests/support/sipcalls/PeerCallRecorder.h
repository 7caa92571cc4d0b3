#pragma once

#include <linphone++/linphone.hh>

#include <QList>
#include <QString>

#include <memory>

// The far end's view of its calls: their states, the digits it received, and optionally
// answering every incoming call.
class PeerCallRecorder : public linphone::CoreListener {
public:
    void onCallStateChanged(const std::shared_ptr<linphone::Core> &core, const std::shared_ptr<linphone::Call> &call,
                            linphone::Call::State state, const std::string &message) override;
    void onDtmfReceived(const std::shared_ptr<linphone::Core> &core, const std::shared_ptr<linphone::Call> &call,
                        int dtmf) override;

    bool hasState(linphone::Call::State state) const { return states.contains(state); }

    bool answerIncoming = false;
    std::shared_ptr<linphone::Call> lastCall;
    QList<linphone::Call::State> states;
    QString digits;
};
