#include "services/MRXRootScreen.h"

#include <atomic>

namespace {

std::atomic<MRXRootScreen *> &holder()
{
    static std::atomic<MRXRootScreen *> screen{nullptr};
    return screen;
}

} // namespace

namespace AppRootScreen {

MRXRootScreen *current()
{
    return holder().load();
}

void set(MRXRootScreen *screen)
{
    holder().store(screen);
}

void release(MRXRootScreen *screen)
{
    holder().compare_exchange_strong(screen, nullptr);
}

} // namespace AppRootScreen
