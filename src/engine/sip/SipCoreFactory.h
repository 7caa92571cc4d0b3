#pragma once

#include <memory>

namespace linphone {
class Core;
}

// Makes a core that keeps nothing on disk and leaves tones, video, NAT helpers and
// network monitoring to us. It is not started and has no transport yet.
class SipCoreFactory {
public:
    static std::shared_ptr<linphone::Core> createCore();
};
