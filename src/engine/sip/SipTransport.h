#pragma once

#include <QString>

// The SIP layer's transport types, and the transport numbers of the endpoint configuration:
// 1 UDP, 2 TCP, 3 TLS, 4 SCTP, 5 loop, 6 loop datagram, 7 start-other, 8 the IPv6 flag alone,
// 9 UDP over IPv6, 10 TCP over IPv6, 11 TLS over IPv6.
namespace SipTransport {

inline constexpr quint32 kUdp = 1;
inline constexpr quint32 kTcp = 2;
inline constexpr quint32 kTls = 3;
inline constexpr quint32 kIpv6Flag = 0x80;

inline constexpr qint64 kTcpNumber = 2;

// Where the outbound proxy listens: the route of every request, and the only sender we answer.
inline constexpr quint16 kOutboundProxyPort = 7000;

// The type for a configuration's transport number, 0 for any other number.
quint32 typeForNumber(qint64 number);
// "UDP", "TCP" or "TLS", over IPv4 or IPv6; empty for the types the layer cannot open.
QString name(quint32 type);

} // namespace SipTransport
