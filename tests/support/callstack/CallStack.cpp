#include "support/callstack/CallStack.h"

CallStack::CallStack(const std::shared_ptr<linphone::Core> &core, const QString &domain)
{
    sip.setDomain(domain);
    sip.setDelegate(&calls);
    calls.setCallManagerDelegate(&events);
    statistics.setCallStatisticsDelegate(&statisticsReports);
    sip.sipCoreStarted(core);
}

CallStack::~CallStack()
{
    statistics.setCallStatisticsDelegate(nullptr);
    calls.setCallManagerDelegate(nullptr);
    sip.setDelegate(nullptr);
}
