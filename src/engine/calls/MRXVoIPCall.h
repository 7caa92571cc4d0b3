#pragma once

#include "engine/calls/MRXCall.h"
#include "engine/calls/MRXCallStatistics.h"
#include "services/User.h"

#include <QList>

#include <memory>
#include <optional>

// The interface's call object: a copy of a SIP-side call with hold and mute of its
// own, and the receive-loss and jitter samples the call screens draw.
class MRXVoIPCall : public MRXCall {
public:
    // Hold and mute start cleared whatever the source call held.
    explicit MRXVoIPCall(const MRXCall &call);

    // Appends one loss and one jitter sample from the record's last window.
    void updateDataSets(const MRXCallStatistics &statistics);

    bool isCallHold = false; // the source call was held
    bool isCallMute = false; // the source call was muted
    // Empty, or [0] receive loss in percent and [1] receive jitter in ms, oldest first.
    QList<QList<float>> statsDatasets;
    std::optional<MRXCallStatistics> callStatistics; // the last record given
    int lastPacketLoss = 0; // cumulative receive loss of that record
    // The contact, speed dial, history entry or voicemail entry an outgoing call was started
    // from: the call screens show its name and picture. Null for other calls.
    UserPtr chosenEntry;
};

using MRXVoIPCallPtr = std::shared_ptr<MRXVoIPCall>;
