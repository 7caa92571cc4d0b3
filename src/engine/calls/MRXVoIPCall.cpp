#include "engine/calls/MRXVoIPCall.h"

#include "base/Log.h"
#include "base/NumericText.h"

MRXVoIPCall::MRXVoIPCall(const MRXCall &call)
    : MRXCall(call)
    , isCallHold(call.holdState == 1)
    , isCallMute(call.muteState == 1)
{
    holdState = 0;
    muteState = 0;
    statsDatasets.reserve(2);
}

void MRXVoIPCall::updateDataSets(const MRXCallStatistics &statistics)
{
    callStatistics = statistics;
    MRX_LOG(LogFlagInfo, LogContextConsole, statistics.description());

    const float loss = NumericText::floatValue(statistics.sampledAveragePacketsLostDuringRx);
    const float jitter = NumericText::floatValue(statistics.sampledAverageJitterRx);
    if (statsDatasets.isEmpty()) {
        statsDatasets = {{loss}, {jitter}};
    } else {
        statsDatasets[0].append(loss);
        statsDatasets[1].append(jitter);
    }
    lastPacketLoss = NumericText::truncatedInt(NumericText::floatValue(statistics.packetsLostDuringRx));
}
