#pragma once

#include "engine/sip/SIPServiceDelegates.h"

// Message-waiting information as the SIP facade hands it on.
class MRXAccountDelegate {
public:
    virtual ~MRXAccountDelegate() = default;
    virtual bool didRecieveMWInfo(const MessageSummaryDictionary &) { return false; }
};
