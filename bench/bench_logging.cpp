// Lines per second of the logging call: one the mask filters out, one that is written.
#include "base/AppPaths.h"
#include "base/Log.h"
#include "services/MRXLogManager.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

void FilteredCall(benchmark::State &state)
{
    Log::setMask(LogFlagError);
    int n = 0;
    for (auto _ : state)
        APP_LOG_DEBUG(QStringLiteral("call %1 of a busy loop").arg(++n));
    Log::setMask(Log::kDefaultMask);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FilteredCall);

// Runs the loop with a log manager writing into a fresh data folder.
template <typename LogOneLine> void withLogManager(benchmark::State &state, LogOneLine logOneLine)
{
    QTemporaryDir dir;
    AppPaths::setDataFolder(dir.path());
    {
        MRXLogManager manager;
        for (auto _ : state)
            logOneLine();
        manager.flush();
    }
    AppPaths::setDataFolder({});
    state.SetItemsProcessed(state.iterations());
}

void WrittenLine(benchmark::State &state)
{
    int n = 0;
    withLogManager(state, [&n] { APP_LOG_INFO(QStringLiteral("call %1 of a busy loop").arg(++n)); });
}
BENCHMARK(WrittenLine);

void WrittenSipLine(benchmark::State &state)
{
    const QString line = QStringLiteral("2026-12-12 12:00:00:000 liblinphone-message: Transaction sent");
    withLogManager(state, [&line] { SIP_LOG_VERBOSE(line); });
}
BENCHMARK(WrittenSipLine);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The console is part of every written line; send it nowhere so the terminal does not set the pace.
    const int null = open("/dev/null", O_WRONLY);
    const int console = dup(STDERR_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    dup2(console, STDERR_FILENO);
    return 0;
}
