#include "engine/sip/SipStackBuildCheck.h"

#include <dlfcn.h>

namespace {

// A function every build of the stack has, and the mark only the mended build exports.
constexpr const char *kStackFunction = "belle_sip_object_unref";
constexpr const char *kMendedMark = "belle_sip_channel_parser_is_mended";

QString fileDefining(const char *symbol)
{
    void *address = dlsym(RTLD_DEFAULT, symbol);
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname)
        return {};
    return QString::fromLocal8Bit(info.dli_fname);
}

} // namespace

QString SipStackBuildCheck::loadedLibrary()
{
    return fileDefining(kStackFunction);
}

bool SipStackBuildCheck::isMendedBuild()
{
    // The mark must come from the same file the stack's functions are bound to.
    const QString stack = loadedLibrary();
    return !stack.isEmpty() && fileDefining(kMendedMark) == stack;
}
