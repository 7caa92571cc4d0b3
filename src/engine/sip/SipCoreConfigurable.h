#pragma once

#include <QString>

// What the configuration manager pushes into the SIP services core each time a record is stored.
class SipCoreConfigurable {
public:
    virtual ~SipCoreConfigurable() = default;
    virtual void configureEndpoint() = 0;
    virtual void configureAccount() = 0;
    virtual void configureLogger() = 0;
    virtual void reConfigureLogging() = 0;
    virtual void setCodecPriority(int priority, const QString &codecName) = 0;
};
