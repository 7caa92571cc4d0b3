#pragma once

#include "engine/calls/MRXCallDelegate.h"

class CallCoordinating;
class CallStateManager;
class MRXVoIPCallManager;

// Turns the SIP facade's call events into call-list updates and hands them to
// the call coordinator.
class MRXCallStateManager : public MRXCallDelegate {
public:
    MRXCallStateManager(MRXVoIPCallManager &calls, CallStateManager &callState);

    // Not owned; without one, events only update the call list.
    void setCallCoordinator(CallCoordinating *coordinator) { coordinator_ = coordinator; }

    bool didRecieveIncomingCall(const MRXCallPtr &call) override;
    bool callStateChangedForCall(const MRXCallPtr &call) override;
    bool shouldUpdateCallStatistics(const MRXCallStatistics &statistics) override;
    bool shouldUpdateCallTime(const QString &callTime) override;
    bool didSucceedToTransferCall() override;
    bool didFailToTransferCallWithError(const Error &error) override;

private:
    MRXVoIPCallManager &calls_;
    CallStateManager &callState_;
    CallCoordinating *coordinator_ = nullptr;
};
