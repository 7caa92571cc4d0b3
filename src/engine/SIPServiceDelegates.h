#pragma once

#include "base/Error.h"

#include <QMap>
#include <QString>
#include <QVariantMap>

using CallInfoDictionary = QVariantMap;
using CallStatisticsDictionary = QVariantMap;
using MessageSummaryDictionary = QMap<QString, QString>;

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
