#pragma once

#include "base/Error.h"
#include "engine/calls/MRXCall.h"

// Call events of the call manager. Bodies left alone ignore the event.
class CallManagerProtocol {
public:
    virtual ~CallManagerProtocol() = default;
    virtual void didRecieveIncomingCall(const MRXCallPtr &) { }
    virtual void callStateChangedForCall(const MRXCallPtr &) { }
    virtual void holdStateChangedForCall(const MRXCallPtr &) { }
    virtual void didSucceedToTransferCall() { }
    virtual void didFailToTransferCallWithError(const Error &) { }
};
