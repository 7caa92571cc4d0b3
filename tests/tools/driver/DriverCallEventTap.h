#pragma once

#include "engine/sip/SIPServiceDelegates.h"

class DriverEvents;

// Sits between the SIP layer's call side and the call manager, printing every call report
// and transfer result as the SIP layer gives it.
class DriverCallEventTap : public SIPServiceCallDelegate {
public:
    DriverCallEventTap(SIPServiceCallDelegate &callManager, DriverEvents &events);

    bool didRecieveIncomingCall(const CallInfoDictionary &info) override;
    bool callStateChangedForCall(const CallInfoDictionary &info) override;
    bool onCallMediaStateChanged() override;
    bool didSucceedToTransferCall() override;
    bool didFailToTransferCallWithError(const Error &error) override;

private:
    SIPServiceCallDelegate &callManager_;
    DriverEvents &events_;
};
