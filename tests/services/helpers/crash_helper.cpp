// crash_helper DATA_FOLDER [segv|abort|overflow-thread]
// Starts like the program does (log manager, crash reporter), stores a report the
// previous run left, prints "pending" or "clean", then crashes when asked to (a stack
// overflow on a protected worker thread for "overflow-thread").
#include "base/AppPaths.h"
#include "services/CrashReporter.h"
#include "services/MRXLogManager.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <thread>

namespace {

// A real fault even in the sanitizer build, whose checks would otherwise stop the null store first.
__attribute__((noinline, no_sanitize("address", "undefined"))) void helperCrashesHere()
{
    volatile int *nowhere = nullptr;
    *nowhere = 1;
}

void (*volatile crashNow)() = helperCrashesHere;

volatile bool keepRecursing = true;

__attribute__((noinline)) int helperRecursesForever(int depth)
{
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    if (!keepRecursing)
        return frame[0];
    return helperRecursesForever(depth + 1) + frame[0];
}

void overflowOnAWorkerThread()
{
    std::thread worker([] {
        CrashReporter::protectCurrentThread();
        helperRecursesForever(0);
    });
    worker.join();
}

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
    if (argc > 2 && std::strcmp(argv[2], "overflow-thread") == 0)
        overflowOnAWorkerThread();
    return 0;
}
