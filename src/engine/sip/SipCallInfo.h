#pragma once

#include <QString>

// What the SIP layer reports of a call, without the library's own types: the states the layers
// above know and the keys of a call's dictionary (CallInfoDictionary).
namespace SipCallState {

enum State { Null = 0, Calling = 1, Incoming = 2, Early = 3, Connecting = 4, Confirmed = 5, Disconnected = 6 };

QString text(State state);

} // namespace SipCallState

namespace CallInfoKey {

inline const QString CallId = QStringLiteral("CallId");
inline const QString LocalUri = QStringLiteral("LocalURI");
inline const QString LocalContact = QStringLiteral("LocalContact");
inline const QString RemoteUri = QStringLiteral("RemoteURI");
inline const QString RemoteContact = QStringLiteral("RemoteContact");
inline const QString CallIdString = QStringLiteral("CallIdString");
inline const QString StateText = QStringLiteral("StateText");
inline const QString State = QStringLiteral("CallState");
inline const QString LastStatusCode = QStringLiteral("LastStatusCode");
inline const QString LastReason = QStringLiteral("LastReason");

} // namespace CallInfoKey
