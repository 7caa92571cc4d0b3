#pragma once

#include "support/callstack/CallEventRecorder.h"
#include "support/callstack/StatisticsRecorder.h"

#include "engine/calls/CallManager.h"
#include "engine/calls/CallStatisticsManager.h"
#include "engine/sip/SIPServicesCalls.h"

#include <linphone++/linphone.hh>

#include <memory>

// The call side as the program wires it: the call manager and the statistics poll over the
// SIP layer of a running core, with every report they make recorded.
class CallStack {
public:
    // Numbers are called at that domain ("host:port" of the far end, which also stands in for the proxy).
    CallStack(const std::shared_ptr<linphone::Core> &core, const QString &domain);
    ~CallStack();

    SIPServicesCalls sip;
    CallStatisticsManager statistics{sip};
    CallManager calls{sip, statistics};
    CallEventRecorder events;
    StatisticsRecorder statisticsReports;
};
