#pragma once

#include "base/Error.h"
#include "engine/calls/MRXCall.h"
#include "engine/calls/MRXCallStatistics.h"

#include <QString>

// Call events of the SIP facade. A method returns true when the delegate handles
// the event; the default bodies do not, and the facade then posts its notification.
class MRXCallDelegate {
public:
    virtual ~MRXCallDelegate() = default;
    virtual bool didRecieveIncomingCall(const MRXCallPtr &) { return false; }
    virtual bool callStateChangedForCall(const MRXCallPtr &) { return false; }
    virtual bool holdStateChangedForCall(const MRXCallPtr &) { return false; }
    virtual bool shouldUpdateCallStatistics(const MRXCallStatistics &) { return false; }
    virtual bool shouldUpdateCallTime(const QString &) { return false; }
    virtual bool didSucceedToTransferCall() { return false; }
    virtual bool didFailToTransferCallWithError(const Error &) { return false; }
};
