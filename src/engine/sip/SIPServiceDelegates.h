#pragma once

#include "base/Error.h"

#include <QMap>
#include <QString>
#include <QVariantMap>

// One call as the SIP layer reports it: "CallId", "LocalURI", "LocalContact", "RemoteURI",
// "RemoteContact", "CallIdString", "StateText", "CallState", "LastStatusCode", "LastReason".
using CallInfoDictionary = QVariantMap;
// Media counters of one call, every value text.
using CallStatisticsDictionary = QVariantMap;
// Fields of a message-summary body, by header name.
using MessageSummaryDictionary = QMap<QString, QString>;

// The domain of every error the SIP layer reports.
inline const QString kSipErrorDomain = QStringLiteral("com.telvooffice.sip");

// Each method answers whether the delegate handled the event; the default bodies do not.
class SIPServiceRegistrationDelegate {
public:
    virtual ~SIPServiceRegistrationDelegate() = default;
    virtual bool didSuccessfulyRegister() { return false; }
    virtual bool didSuccessfulyUnRegister() { return false; }
    virtual bool didFailToRegisterWithError(const Error &) { return false; }
};

class SIPServiceCallDelegate {
public:
    virtual ~SIPServiceCallDelegate() = default;
    virtual bool didRecieveIncomingCall(const CallInfoDictionary &) { return false; }
    virtual bool callStateChangedForCall(const CallInfoDictionary &) { return false; }
    virtual bool onCallMediaStateChanged() { return false; }
    virtual bool didSucceedToTransferCall() { return false; }
    virtual bool didFailToTransferCallWithError(const Error &) { return false; }
};

class SIPServiceAccountDelegate {
public:
    virtual ~SIPServiceAccountDelegate() = default;
    virtual bool didRecieveMWInfo(const MessageSummaryDictionary &) { return false; }
};
