#include "engine/sip/SipTransport.h"

quint32 SipTransport::typeForNumber(qint64 number)
{
    static constexpr quint32 kTypes[]
        = {kUdp, kTcp, kTls, 4, 5, 6, 7, kIpv6Flag, kIpv6Flag | kUdp, kIpv6Flag | kTcp, kIpv6Flag | kTls};
    return number >= 1 && number <= 11 ? kTypes[number - 1] : 0;
}

QString SipTransport::name(quint32 type)
{
    switch (type & ~kIpv6Flag) {
    case kUdp:
        return QStringLiteral("UDP");
    case kTcp:
        return QStringLiteral("TCP");
    case kTls:
        return QStringLiteral("TLS");
    default:
        return {};
    }
}
