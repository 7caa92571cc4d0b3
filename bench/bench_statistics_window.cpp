// The statistics window: time from the statistics button to the chart drawn on its page, the
// first time (the chart page module and the web engine load) and again, and the resident memory
// before the window first opens, while it is open and after it is closed. The process holds a
// started SIP core and the call-side managers, as a signed-in program does; the window opens
// for a confirmed call with statistics, with the program's timing (its chart is added after 1 s).
#include "BenchProcess.h"

#include "support/charts/ChartPageProbe.h"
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
#include <QDir>
#include <QFile>
#include <QMap>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <linphone++/linphone.hh>

#include <optional>

namespace {

constexpr int kSettleMs = 3000;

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

    // From the button to the page loaded and to the chart's first pixels; nothing when it did not come.
    std::optional<std::pair<double, double>> openAndWaitForChart()
    {
        QElapsedTimer clock;
        clock.start();
        actions.startGatheringStatisticsAndShowWindow(true);
        MRXStatisticsViewController *shown = shownStatisticsWindow();
        if (!shown || !shown->chartBridge())
            return std::nullopt;
        if (!QTest::qWaitFor([&] { return shown->chartBridge()->isPageLoaded(); }, 20000))
            return std::nullopt;
        const double loadedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        ChartScriptBridge &bridge = *shown->chartBridge();
        const bool drawn = QTest::qWaitFor(
            [&] {
                return ChartPageProbe::chartState(bridge, MRXStatisticsViewManager::kLineChartName)
                           .value("drawnPixels")
                           .toInt()
                    > 0;
            },
            20000);
        if (!drawn)
            return std::nullopt;
        return std::make_pair(loadedMs, static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }

    void close() const
    {
        if (MRXStatisticsViewController *shown = shownStatisticsWindow())
            shown->close();
        QTest::qWait(kSettleMs);
    }

    QTemporaryDir data;
    std::shared_ptr<linphone::Core> core;
    MRXVoIPCallManager calls{[](const QString &) { return nullptr; }, [] { return 2u; }};
    CallStateManager callState;
    AppManager app;
    MRXContactsManager contacts{app};
    MRXCallActionManager actions{calls, callState, contacts};
    ChartPageModule module;
    MRXStatisticsWindowFactory factory{calls, module};
};

Program *program = nullptr;

double ownResidentMegabytes()
{
    return residentMegabytes(QCoreApplication::applicationPid());
}

// With the web engine's helper processes (zygote, renderer, ...), which are the window's too.
double residentMegabytesWithHelpers()
{
    QMap<qint64, qint64> parentOf;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!entry.toLongLong() || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, so read after its closing bracket.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parentOf.insert(entry.toLongLong(), fields[1].toLongLong());
    }
    QList<qint64> family{QCoreApplication::applicationPid()};
    double total = 0;
    for (qsizetype i = 0; i < family.size(); ++i) {
        total += residentMegabytes(family[i]);
        for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it)
            if (it.value() == family[i])
                family.append(it.key());
    }
    return total;
}

void BM_StatisticsWindowFirstOpen(benchmark::State &state)
{
    for (auto _ : state) {
        QTest::qWait(kSettleMs);
        const double before = ownResidentMegabytes();
        state.counters["rss_before_with_helpers_mb"] = residentMegabytesWithHelpers();
        const auto times = program->openAndWaitForChart();
        if (!times) {
            state.SkipWithError("the chart was not drawn");
            return;
        }
        state.SetIterationTime(times->second / 1000.0);
        state.counters["page_loaded_ms"] = times->first;
        state.counters["chart_drawn_ms"] = times->second;
        QTest::qWait(kSettleMs);
        state.counters["rss_before_mb"] = before;
        state.counters["rss_open_mb"] = ownResidentMegabytes();
        state.counters["rss_open_with_helpers_mb"] = residentMegabytesWithHelpers();
        program->close();
        state.counters["rss_closed_mb"] = ownResidentMegabytes();
        state.counters["rss_closed_with_helpers_mb"] = residentMegabytesWithHelpers();
    }
}
BENCHMARK(BM_StatisticsWindowFirstOpen)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StatisticsWindowOpenAgain(benchmark::State &state)
{
    double loaded = 0;
    for (auto _ : state) {
        const auto times = program->openAndWaitForChart();
        if (!times) {
            state.SkipWithError("the chart was not drawn");
            return;
        }
        state.SetIterationTime(times->second / 1000.0);
        loaded += times->first;
        state.PauseTiming();
        program->close();
        state.ResumeTiming();
    }
    state.counters["page_loaded_ms"] = loaded / static_cast<double>(state.iterations());
    state.counters["rss_closed_mb"] = ownResidentMegabytes();
}
BENCHMARK(BM_StatisticsWindowOpenAgain)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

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
