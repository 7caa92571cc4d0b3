#include "platform/NetworkReachabilitySource.h"

#include "platform/QtNetworkReachabilitySource.h"

#include <QCoreApplication>
#include <QMutex>

namespace {

struct Sources {
    QMutex mutex;
    QPointer<NetworkReachabilitySource> injected;
    QPointer<NetworkReachabilitySource> system;
};

Sources &sources()
{
    static Sources s;
    return s;
}

} // namespace

NetworkReachabilitySource *NetworkReachabilitySource::current()
{
    QMutexLocker lock(&sources().mutex);
    if (sources().injected)
        return sources().injected;
    if (!sources().system)
        sources().system = new QtNetworkReachabilitySource(QCoreApplication::instance());
    return sources().system;
}

void NetworkReachabilitySource::inject(NetworkReachabilitySource *source)
{
    QMutexLocker lock(&sources().mutex);
    sources().injected = source;
}
