#include "engine/sip/CallCoreListener.h"

void CallCoreListener::onCallStateChanged(const std::shared_ptr<linphone::Core> &,
                                          const std::shared_ptr<linphone::Call> &call, linphone::Call::State state,
                                          const std::string &)
{
    if (callStateChanged)
        callStateChanged(call, state);
}

void CallCoreListener::onTransferStateChanged(const std::shared_ptr<linphone::Core> &,
                                              const std::shared_ptr<linphone::Call> &call, linphone::Call::State state)
{
    if (transferStateChanged)
        transferStateChanged(call, state);
}
