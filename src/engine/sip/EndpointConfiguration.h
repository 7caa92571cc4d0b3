#pragma once

#include <QString>

// Transport, local port and user agent of the SIP endpoint.
class EndpointConfiguration {
public:
    // Transport numbers: 1 UDP, 2 TCP, 3 TLS, 4 SCTP, 5 loop, 6 loop datagram, 7 start-other,
    // 8 IPv6 flag, 9 UDP over IPv6, 10 TCP over IPv6, 11 TLS over IPv6.
    EndpointConfiguration(qint64 transport, const QString &port, const QString &userAgentVersion, qint64 userAgentType);

    // 1 "Parlino-Mac", 2 "Parlino-iPhone", anything else "Parlino-Unknown".
    static QString getUserAgentStringForType(qint64 type);

    qint64 transport;
    QString port;
    QString userAgent;
};
