// crash_helper DATA_FOLDER [segv|abort]
// Starts like the program does (log manager, crash reporter), stores a report the
// previous run left, prints "pending" or "clean", then crashes when asked to.
#include "base/AppPaths.h"
#include "services/MRXLogManager.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace {

__attribute__((noinline)) void helperCrashesHere()
{
    volatile int *nowhere = nullptr;
    *nowhere = 1;
}

void (*volatile crashNow)() = helperCrashesHere;

} // namespace

int main(int argc, char **argv)
{
    const rlimit noCoreFile{0, 0};
    setrlimit(RLIMIT_CORE, &noCoreFile);
    if (argc < 2)
        return 2;
    QCoreApplication app(argc, argv);
    AppPaths::setDataFolder(QString::fromLocal8Bit(argv[1]));
    MRXLogManager manager;
    const bool pending = manager.initializeCrashReporterAndCheckForCrashes();
    if (pending)
        manager.handleCrashReport();
    std::printf(pending ? "pending\n" : "clean\n");
    std::fflush(stdout);
    if (argc > 2 && std::strcmp(argv[2], "segv") == 0)
        crashNow();
    if (argc > 2 && std::strcmp(argv[2], "abort") == 0)
        std::abort();
    return 0;
}
