#pragma once

#include "engine/calls/MRXCallStatistics.h"

#include <QString>

// Receives what the call coordinator hands on for the screens: statistics samples and the
// once-a-second call time.
class MRXCallCoordinatingControllerDelegate {
public:
    virtual ~MRXCallCoordinatingControllerDelegate() = default;
    virtual void shouldUpdateCallStatistics(const MRXCallStatistics &) { }
    virtual void shouldUpdateCallTime(const QString &) { }
};
