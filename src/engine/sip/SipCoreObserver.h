#pragma once

#include <memory>

namespace linphone {
class Core;
}

// Told by the endpoint when its core runs and just before it goes away; the core is
// re-created after every failure, so observers keep no reference past sipCoreStopping.
class SipCoreObserver {
public:
    virtual ~SipCoreObserver() = default;
    virtual void sipCoreStarted(const std::shared_ptr<linphone::Core> &core) = 0;
    virtual void sipCoreStopping() = 0;
};
