#pragma once

#include <linphone++/linphone.hh>

#include <functional>

// The call events of one core, handed to the call layer.
class CallCoreListener : public linphone::CoreListener {
public:
    std::function<void(const std::shared_ptr<linphone::Call> &, linphone::Call::State)> callStateChanged;
    std::function<void(const std::shared_ptr<linphone::Call> &, linphone::Call::State)> transferStateChanged;

    void onCallStateChanged(const std::shared_ptr<linphone::Core> &core, const std::shared_ptr<linphone::Call> &call,
                            linphone::Call::State state, const std::string &message) override;
    void onTransferStateChanged(const std::shared_ptr<linphone::Core> &core,
                                const std::shared_ptr<linphone::Call> &call, linphone::Call::State state) override;
};
