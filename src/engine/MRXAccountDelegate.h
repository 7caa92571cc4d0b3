#pragma once

#include "engine/SIPServiceDelegates.h"

// Message-waiting information as the SIP facade hands it on.
class MRXAccountDelegate {
public:
    virtual ~MRXAccountDelegate() = default;
    virtual bool didRecieveMWInfo(const MessageSummaryDictionary &) { return false; }
};
