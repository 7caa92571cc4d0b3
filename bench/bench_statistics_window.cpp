// The statistics window, first opening (the chart host and its web engine start) and again:
// time from the statistics button to the chart drawn on its page and to the first sample drawn,
// the longest stall of the GUI thread meanwhile, and the memory (proportional set size and private
// memory) of the program and of its helper processes (the chart host and the web engine's processes
// below it) before the window first opens, while it is open and 5 s after it closed, with the
// helper processes left then. The process holds
// a started SIP core and the call-side managers, as a signed-in program does; the window opens for
// a confirmed call with statistics, with the program's timing (chart after 1 s, sample after 2 s).
// Goals: chart drawn within 2.3 s of the button; closed, within 40 MB PSS of before, no helper left.
#include "BenchProcess.h"

#include "support/EventLoopWatch.h"
#include "support/charts/BuiltChartPageModule.h"
#include "support/charts/ChartPageProbe.h"
#include "support/charts/EngineHelperProcesses.h"
#include "support/charts/ShownStatisticsWindow.h"

#include "base/AppPaths.h"
#include "engine/calls/CallStateManager.h"
#include "engine/calls/MRXCallActionManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "engine/sip/SipCoreFactory.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "stats/MRXStatisticsViewController.h"
#include "stats/MRXStatisticsViewManager.h"
#include "stats/MRXStatisticsWindowFactory.h"
#include "stats/charts/ChartPageModule.h"
#include "stats/charts/ChartScriptBridge.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <linphone++/linphone.hh>

#include <optional>

namespace {

constexpr int kClosedMs = 5000;
constexpr int kSettleMs = 3000;

struct Opening {
    double chartDrawnMs = 0;
    double firstSampleDrawnMs = 0;
    double longestStallMs = 0;
};

struct Program {
    Program()
    {
        AppPaths::setDataFolder(data.path());
        core = SipCoreFactory::createCore();
        core->start();
        actions.setStatisticsWindowFactory(&factory);
        auto sipCall = std::make_shared<MRXCall>();
        sipCall->callId = QStringLiteral("1");
        sipCall->state = 5;
        const MRXVoIPCallPtr call = calls.createCall(sipCall);
        call->statsDatasets = {{2.5f}, {12}};
    }
    ~Program() { core->stop(); }

    // From the button to the chart's first pixels and to its first point; nothing when they did not come.
    std::optional<Opening> openAndWaitForChart()
    {
        EventLoopWatch guiThread(2);
        QElapsedTimer clock;
        clock.start();
        actions.startGatheringStatisticsAndShowWindow(true);
        MRXStatisticsViewController *shown = shownStatisticsWindow();
        if (!shown || !shown->chartBridge())
            return std::nullopt;
        ChartScriptBridge &bridge = *shown->chartBridge();
        Opening opening;
        const auto drawnWith = [&](int points) {
            const QVariantMap state = ChartPageProbe::chartState(bridge, MRXStatisticsViewManager::kLineChartName);
            const QVariantList sets = state.value("datasets").toList();
            return state.value("drawnPixels").toInt() > 0 && !sets.isEmpty()
                && sets.first().toMap().value("data").toList().size() >= points;
        };
        if (!ChartPageProbe::waitUntil([&] { return drawnWith(0); }, 20000))
            return std::nullopt;
        opening.chartDrawnMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!ChartPageProbe::waitUntil([&] { return drawnWith(1); }, 20000))
            return std::nullopt;
        opening.firstSampleDrawnMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        opening.longestStallMs = static_cast<double>(guiThread.longestStallMs());
        return opening;
    }

    void close() const
    {
        if (MRXStatisticsViewController *shown = shownStatisticsWindow())
            shown->close();
        QTest::qWait(kClosedMs);
    }

    QTemporaryDir data;
    std::shared_ptr<linphone::Core> core;
    MRXVoIPCallManager calls{[](const QString &) { return nullptr; }, [] { return CallStartRefusal::None; }};
    CallStateManager callState;
    AppManager app;
    MRXContactsManager contacts{app};
    MRXCallActionManager actions{calls, callState, contacts};
    ChartPageModule module{builtChartPageModuleFolders()};
    MRXStatisticsWindowFactory factory{calls, module};
};

Program *program = nullptr;

// The program's memory, and its helpers' summed, under a name for each moment.
void recordMemory(benchmark::State &state, const std::string &moment)
{
    const ProcessMemory own = processMemory(QCoreApplication::applicationPid());
    ProcessMemory helpers;
    QList<qint64> running = EngineHelperProcesses::chartHostsBelow();
    for (const EngineHelperProcesses::Helper &helper : EngineHelperProcesses::below())
        running.append(helper.pid);
    for (const qint64 pid : running) {
        const ProcessMemory memory = processMemory(pid);
        helpers.pssMb += memory.pssMb;
        helpers.privateMb += memory.privateMb;
    }
    state.counters["pss_" + moment + "_mb"] = own.pssMb;
    state.counters["private_" + moment + "_mb"] = own.privateMb;
    state.counters["helpers_pss_" + moment + "_mb"] = helpers.pssMb;
    state.counters["helpers_private_" + moment + "_mb"] = helpers.privateMb;
    state.counters["helpers_" + moment] = static_cast<double>(running.size());
}

void recordOpening(benchmark::State &state, const Opening &opening)
{
    state.SetIterationTime(opening.chartDrawnMs / 1000.0);
    state.counters["chart_drawn_ms"] = opening.chartDrawnMs;
    state.counters["first_sample_drawn_ms"] = opening.firstSampleDrawnMs;
    state.counters["longest_gui_stall_ms"] = opening.longestStallMs;
}

// Cold: the first chart host and its engine start with this opening.
void BM_StatisticsWindowFirstOpen(benchmark::State &state)
{
    for (auto _ : state) {
        QTest::qWait(kSettleMs);
        recordMemory(state, "before");
        const auto opening = program->openAndWaitForChart();
        if (!opening) {
            state.SkipWithError("the chart was not drawn");
            return;
        }
        recordOpening(state, *opening);
        recordMemory(state, "open");
        program->close();
        recordMemory(state, "closed");
    }
}
BENCHMARK(BM_StatisticsWindowFirstOpen)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Warm: the last window's host has ended; its files are in the system's cache.
void BM_StatisticsWindowOpenAgain(benchmark::State &state)
{
    for (auto _ : state) {
        const auto opening = program->openAndWaitForChart();
        if (!opening) {
            state.SkipWithError("the chart was not drawn");
            return;
        }
        recordOpening(state, *opening);
        recordMemory(state, "open");
        state.PauseTiming();
        program->close();
        state.ResumeTiming();
        recordMemory(state, "closed");
    }
}
BENCHMARK(BM_StatisticsWindowOpenAgain)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!runWithOwnDisplay(argc, argv))
        return 1;
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Telvo"));
    QApplication::setApplicationName(QStringLiteral("Telvo Office Benchmarks"));
    Program setUp;
    program = &setUp;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
