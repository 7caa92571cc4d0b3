#include "DriverCallEventTap.h"

#include "DriverEvents.h"

DriverCallEventTap::DriverCallEventTap(SIPServiceCallDelegate &callManager, DriverEvents &events)
    : callManager_(callManager)
    , events_(events)
{
}

bool DriverCallEventTap::didRecieveIncomingCall(const CallInfoDictionary &info)
{
    events_.call(info);
    return callManager_.didRecieveIncomingCall(info);
}

bool DriverCallEventTap::callStateChangedForCall(const CallInfoDictionary &info)
{
    events_.call(info);
    return callManager_.callStateChangedForCall(info);
}

bool DriverCallEventTap::onCallMediaStateChanged()
{
    return callManager_.onCallMediaStateChanged();
}

bool DriverCallEventTap::didSucceedToTransferCall()
{
    events_.transfer(true, 200);
    return callManager_.didSucceedToTransferCall();
}

bool DriverCallEventTap::didFailToTransferCallWithError(const Error &error)
{
    events_.transfer(false, int(error.code));
    return callManager_.didFailToTransferCallWithError(error);
}
