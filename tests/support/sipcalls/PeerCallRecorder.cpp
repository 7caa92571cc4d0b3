#include "support/sipcalls/PeerCallRecorder.h"

void PeerCallRecorder::onCallStateChanged(const std::shared_ptr<linphone::Core> &,
                                          const std::shared_ptr<linphone::Call> &call, linphone::Call::State state,
                                          const std::string &)
{
    lastCall = call;
    states.append(state);
    if (state == linphone::Call::State::IncomingReceived && answerIncoming)
        call->accept();
}

void PeerCallRecorder::onDtmfReceived(const std::shared_ptr<linphone::Core> &, const std::shared_ptr<linphone::Call> &,
                                      int dtmf)
{
    digits.append(QChar(dtmf));
}
