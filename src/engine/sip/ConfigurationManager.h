#pragma once

#include "engine/sip/AccountConfiguration.h"
#include "engine/sip/EndpointConfiguration.h"
#include "engine/sip/LogConfiguration.h"

#include <optional>

class SipCoreConfigurable;

// Holds the current endpoint, account and log records; storing one pushes it into the SIP core at once.
class ConfigurationManager {
public:
    // The SIP services core registers itself here; without one, records are only stored.
    void setCore(SipCoreConfigurable *core) { core_ = core; }

    void setEndpointConfiguration(const EndpointConfiguration &config);
    const std::optional<EndpointConfiguration> &getEndpointConfiguration() const { return endpointConfig_; }

    void setAccountConfiguration(const AccountConfiguration &config);
    const std::optional<AccountConfiguration> &getAccountConfiguration() const { return accountConfig_; }

    void setLoggerConfiguration(const LogConfiguration &config);
    const std::optional<LogConfiguration> &getLogConfiguration() const { return logConfig_; }

    void reConfigureLogging();

    // Priority class and codec type as the callers know them: see the two tables below.
    void setCodecPriority(int priorityClass, int codecType);

    // 0 "G722", 1 "PCMU", 2 "PCMA", anything else "".
    static QString getCodecNameForType(int codecType);
    // 0 -> 255, 1 -> 254, 2 -> 128, 3 -> 1, anything else 0.
    static int getCodecPriorityForType(int priorityClass);

private:
    SipCoreConfigurable *core_ = nullptr;
    std::optional<EndpointConfiguration> endpointConfig_;
    std::optional<AccountConfiguration> accountConfig_;
    std::optional<LogConfiguration> logConfig_;
};
