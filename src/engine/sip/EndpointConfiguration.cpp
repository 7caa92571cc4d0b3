#include "engine/sip/EndpointConfiguration.h"

EndpointConfiguration::EndpointConfiguration(qint64 transport, const QString &port, const QString &userAgentVersion,
                                             qint64 userAgentType)
    : transport(transport)
    , port(port)
    , userAgent(getUserAgentStringForType(userAgentType) + QLatin1Char('.') + userAgentVersion)
{
}

QString EndpointConfiguration::getUserAgentStringForType(qint64 type)
{
    switch (type) {
    case 1:
        return QStringLiteral("Parlino-Mac");
    case 2:
        return QStringLiteral("Parlino-iPhone");
    default:
        return QStringLiteral("Parlino-Unknown");
    }
}
