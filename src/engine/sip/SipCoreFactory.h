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

    // Sets up, once for the process, what every core would otherwise set up again as it is made
    // and tear down as it goes. createCore() does it, or waits for it to end, when it is not done.
    static void prepareLibrary();
    // The same on a worker thread, started at most once: it touches no core and no state a core
    // reads before prepareLibrary() returns.
    static void prepareLibraryInBackground();
};
