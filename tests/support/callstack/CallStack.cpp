#include "support/callstack/CallStack.h"

CallStack::CallStack(const std::shared_ptr<linphone::Core> &core, const QString &domain)
{
    sip.setDomain(domain);
    // The far end stands in for the proxy.
    const QStringList hostAndPort = domain.split(QLatin1Char(':'));
    sip.setOutboundProxy(OutboundProxySource(hostAndPort.value(0), hostAndPort.value(1).toInt()));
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
