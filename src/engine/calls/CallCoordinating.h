#pragma once

#include "engine/calls/MRXCallStatistics.h"
#include "engine/calls/MRXVoIPCall.h"

#include <QString>

// The call coordinator of the interface layer, as the engine calls it; the
// coordinator registers itself at start-up.
class CallCoordinating {
public:
    virtual ~CallCoordinating() = default;
    // A new incoming call; null when the call list refused it.
    virtual void presentCall(const MRXVoIPCallPtr &call) = 0;
    virtual void updateCall(const MRXVoIPCallPtr &call) = 0;
    virtual void shouldUpdateCallStatistics(const MRXCallStatistics &statistics) = 0;
    virtual void shouldUpdateCallTime(const QString &callTime) = 0;
    virtual void transferCompletedWithToastMessage(const QString &message) = 0;
};
