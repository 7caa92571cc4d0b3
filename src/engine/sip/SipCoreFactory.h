#pragma once

#include <atomic>
#include <memory>

namespace linphone {
class Core;
}

// Makes a core that keeps nothing on disk and leaves tones, video, NAT helpers and
// network monitoring to us. It is not started and has no transport yet.
class SipCoreFactory {
public:
    static std::shared_ptr<linphone::Core> createCore();

    // Sets up, once for the process, what every core would otherwise set up again as it is made
    // and tear down as it goes. createCore() does it, or waits for it, when it is not done.
    static void prepareLibrary();
    static bool isLibraryPrepared();

private:
    static std::atomic<bool> libraryPrepared_;
};
