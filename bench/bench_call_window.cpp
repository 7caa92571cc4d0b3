// Calls through the window's call side (dial pad, call coordinator, call screens, the call managers)
// over our SIP layer, whose core the program's endpoint iterates at the program's pace:
// - with Kamailio on 127.0.0.1:7000 and a second core registered there: the time from a click on the
//   call button to the INVITE reaching the far end, and from the far end's answer to the mid-call
//   screen shown (median of 20 each);
// - with sipp answering at once and echoing G.711: the CPU of this whole process during a one-minute
//   call with the mid-call screen open (and of its main thread alone), next to linphonec's for the
//   same call in the same run, both sending the same tone from a file, and the resident memory
//   before and after 50 calls through the window.
// Fixed ports, so it runs in a network namespace of its own.
#include "base/AppPaths.h"
#include "base/Log.h"
#include "engine/sip/SIPServicesCalls.h"
#include "ui/calls/MRXMidCallViewController.h"

#include "support/callwindow/CallWindowRig.h"
#include "support/peers/KamailioServer.h"
#include "support/sipcalls/LoopbackSipCore.h"
#include "support/sipcalls/PeerCallRecorder.h"
#include "support/sipcalls/SippProcess.h"

#include "BenchProcess.h"
#include "LinphonecCall.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <linphone++/linphone.hh>

#include <malloc.h>

#include <algorithm>

#include <memory>

namespace {

constexpr int kOurPort = 5071;
constexpr int kPeerPort = 5072;
constexpr int kSippPort = 5080;
constexpr int kTimedCalls = 20;
constexpr int kWarmUpCalls = 25;
constexpr int kMemoryCalls = 50;
constexpr int kMeasuredSeconds = 60;
// A finished call's SIP transactions (and with them the library's whole call session) stay for
// 64 times T1 (32 s over UDP) to absorb retransmissions; after that they are gone.
constexpr int kTransactionLingerMs = 40000;
const QStringList kEcho{QStringLiteral("-rtp_echo"), QStringLiteral("-mp"), QStringLiteral("6000")};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs the event loop as the program does, blocked until something happens; QTest::qWait would wake
// it every 10 ms and bill the program for the wait.
void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct HeldMemory {
    double residentMb;
    double heapKb;
};

// Once the finished calls' transactions are gone and freed heap is handed back, what the program
// still holds.
HeldMemory heldMemoryOnceSettled()
{
    runEventLoopFor(kTransactionLingerMs);
    malloc_trim(0);
    return {residentMegabytes(QCoreApplication::applicationPid()), double(mallinfo2().uordblks) / 1024.0};
}

double elapsedMs(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// Our core and the window's call side over it, calling numbers at the domain.
struct WindowCalls {
    LoopbackSipCore core;
    SIPServicesCalls sip;
    CallWindowRig rig{sip};

    WindowCalls(int proxyPort, const QString &domain)
        : core(QStringLiteral("2001"), kOurPort, proxyPort, LoopbackSipCore::Pacing::AsTheProgram)
    {
        sip.setDomain(domain);
        sip.setDelegate(&rig.callManager);
        sip.sipCoreStarted(core.core());
    }
    ~WindowCalls() { sip.setDelegate(nullptr); }

    auto *midCall() const { return qobject_cast<MRXMidCallViewController *>(rig.midCallScreen()); }
    bool midCallShown() const { return midCall() && midCall()->isVisible(); }

    // Ends the call from the mid-call screen and waits until both sides forgot it.
    bool endFromMidCallScreen()
    {
        if (!midCall())
            return false;
        QTest::mouseClick(midCall()->endCallButton(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return rig.calls.calls().isEmpty() && core.core()->getCallsNb() == 0; }, 5000);
    }
};

// Kamailio, our core registered as 2001 and a second core registered as 1001.
struct RegisteredPair {
    KamailioServer kamailio{
        {{QStringLiteral("2001"), QStringLiteral("pw2001")}, {QStringLiteral("1001"), QStringLiteral("pw1001")}}};
    std::unique_ptr<WindowCalls> our;
    std::unique_ptr<LoopbackSipCore> peer;
    std::shared_ptr<PeerCallRecorder> recorder = std::make_shared<PeerCallRecorder>();

    // Null when both are registered, else what failed.
    const char *start()
    {
        if (!kamailio.start())
            return "Kamailio did not start";
        our = std::make_unique<WindowCalls>(KamailioServer::kPort, kamailio.realm());
        our->core.registerAs(QStringLiteral("2001"), QStringLiteral("pw2001"), kamailio.realm());
        peer = std::make_unique<LoopbackSipCore>(QStringLiteral("1001"), kPeerPort, KamailioServer::kPort);
        peer->core()->addListener(recorder);
        peer->registerAs(QStringLiteral("1001"), QStringLiteral("pw1001"), kamailio.realm());
        if (!QTest::qWaitFor([&] { return our->core.isRegistered() && peer->isRegistered(); }, 10000))
            return "registration failed";
        return nullptr;
    }

    // Clicks the call button and waits for the INVITE at the far end; milliseconds, or -1.
    double callPeer()
    {
        recorder->states.clear();
        QElapsedTimer clock;
        clock.start();
        our->rig.clickCall(QStringLiteral("1001"));
        if (!QTest::qWaitFor([&] { return recorder->hasState(linphone::Call::State::IncomingReceived); }, 5000))
            return -1;
        return elapsedMs(clock);
    }
};

void BM_CallButtonToInvite(benchmark::State &state)
{
    RegisteredPair pair;
    if (const char *failure = pair.start()) {
        state.SkipWithError(failure);
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        const double ms = pair.callPeer();
        if (ms < 0) {
            state.SkipWithError("no INVITE at the far end");
            break;
        }
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        pair.recorder->lastCall->decline(linphone::Reason::Declined);
        if (!QTest::qWaitFor([&] { return pair.our->rig.calls.calls().isEmpty(); }, 5000)) {
            state.SkipWithError("the declined call stayed");
            break;
        }
    }
    state.counters["median_ms"] = median(times);
}
BENCHMARK(BM_CallButtonToInvite)->Iterations(kTimedCalls)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AnswerToMidCallScreen(benchmark::State &state)
{
    RegisteredPair pair;
    if (const char *failure = pair.start()) {
        state.SkipWithError(failure);
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        if (pair.callPeer() < 0) {
            state.SkipWithError("no INVITE at the far end");
            break;
        }
        QElapsedTimer clock;
        clock.start();
        pair.recorder->lastCall->accept();
        if (!QTest::qWaitFor([&] { return pair.our->midCallShown(); }, 5000)) {
            state.SkipWithError("no mid-call screen");
            break;
        }
        const double ms = elapsedMs(clock);
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        if (!pair.our->endFromMidCallScreen()) {
            state.SkipWithError("the call did not end");
            break;
        }
    }
    state.counters["median_ms"] = median(times);
}
BENCHMARK(BM_AnswerToMidCallScreen)->Iterations(kTimedCalls)->UseManualTime()->Unit(benchmark::kMillisecond);

// A call to sipp, which answers at once and echoes the audio; true once the mid-call screen shows.
bool callSipp(WindowCalls &our)
{
    our.rig.clickCall(QStringLiteral("1001"));
    return QTest::qWaitFor([&] { return our.midCallShown(); }, 5000);
}

// The same call with no screen to show it; true once it is confirmed.
bool placeWithoutScreens(WindowCalls &our)
{
    our.rig.calls.makeCall(QStringLiteral("1001"));
    return QTest::qWaitFor([&] { return our.rig.calls.doWeHaveAnyConfirmedCall(); }, 5000);
}

void BM_OneMinuteCallWithMidCallScreen(benchmark::State &state)
{
    const bool withScreens = state.range(0) == 1;
    for (auto _ : state) {
        {
            SippProcess sipp;
            if (!sipp.start(QStringLiteral("uas_answer.xml"), kSippPort, kEcho)) {
                state.SkipWithError("sipp did not start");
                return;
            }
            WindowCalls our(kSippPort, QStringLiteral("127.0.0.1:%1").arg(kSippPort));
            if (!withScreens)
                our.rig.coordinator.setCallScreenHost(nullptr);
            if (withScreens ? !callSipp(our) : !placeWithoutScreens(our)) {
                state.SkipWithError("call did not connect");
                return;
            }
            const qint64 pid = QCoreApplication::applicationPid();
            const double cpuBefore = processCpuSeconds(pid);
            const double mainThreadBefore = mainThreadCpuSeconds(pid);
            runEventLoopFor(kMeasuredSeconds * 1000);
            state.counters["cpu_s"] = processCpuSeconds(pid) - cpuBefore;
            state.counters["cpu_main_thread_s"] = mainThreadCpuSeconds(pid) - mainThreadBefore;
            state.counters["rss_mb"] = residentMegabytes(pid);
            our.rig.actions.dropCall();
            sipp.waitForExit();
        }
        if (!withScreens)
            continue;
        SippProcess sipp;
        if (!sipp.start(QStringLiteral("uas_answer.xml"), kSippPort, kEcho)) {
            state.SkipWithError("sipp did not start for linphonec");
            return;
        }
        LinphonecCall linphonec;
        // The same tone our core sends, so both calls carry audio both ways.
        if (const char *failure
            = linphonec.call(QStringLiteral("sip:1001@127.0.0.1:%1").arg(kSippPort), LoopbackSipCore::toneFile());
            failure) {
            state.SkipWithError(failure);
            return;
        }
        const double cpuBefore = linphonec.cpuSeconds();
        const double mainThreadBefore = linphonec.mainThreadCpuSeconds();
        runEventLoopFor(kMeasuredSeconds * 1000);
        state.counters["linphonec_cpu_s"] = linphonec.cpuSeconds() - cpuBefore;
        state.counters["linphonec_main_thread_s"] = linphonec.mainThreadCpuSeconds() - mainThreadBefore;
        linphonec.end();
        sipp.waitForExit();
    }
}
// 1: with the mid-call screen, then linphonec; 0: the same call with no call screens.
BENCHMARK(BM_OneMinuteCallWithMidCallScreen)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

// Resident memory before and after 50 calls, once the program has made enough calls to fill what
// it keeps of them (the 20 history entries), each time after the finished calls' transactions have
// gone; through the window, or with no call screens at all, which tells the screens' share.
void BM_MemoryOverFiftyCalls(benchmark::State &state)
{
    const bool throughWindow = state.range(0) == 1;
    for (auto _ : state) {
        SippProcess sipp;
        // sipp outlives the two waits for the transactions to go.
        const QStringList longLived = kEcho + QStringList{QStringLiteral("-timeout"), QStringLiteral("300")};
        if (!sipp.start(QStringLiteral("uas_answer.xml"), kSippPort, longLived, kWarmUpCalls + kMemoryCalls)) {
            state.SkipWithError("sipp did not start");
            return;
        }
        WindowCalls our(kSippPort, QStringLiteral("127.0.0.1:%1").arg(kSippPort));
        if (!throughWindow)
            our.rig.coordinator.setCallScreenHost(nullptr);
        const auto oneCall = [&] {
            if (throughWindow) {
                if (!callSipp(our) || !our.endFromMidCallScreen())
                    return false;
            } else {
                if (!placeWithoutScreens(our))
                    return false;
                our.rig.actions.dropCall();
                if (!QTest::qWaitFor([&] { return our.rig.calls.calls().isEmpty(); }, 5000))
                    return false;
            }
            QTest::qWait(20); // the screens go by deferred deletion
            return true;
        };
        for (int i = 0; i < kWarmUpCalls; ++i)
            if (!oneCall()) {
                state.SkipWithError("warm-up call failed");
                return;
            }
        const HeldMemory before = heldMemoryOnceSettled();
        for (int i = 0; i < kMemoryCalls; ++i)
            if (!oneCall()) {
                state.SkipWithError("call failed");
                return;
            }
        const HeldMemory after = heldMemoryOnceSettled();
        // What the main heap still holds, apart from how the pages fell.
        state.counters["heap_kb_per_call"] = (after.heapKb - before.heapKb) / kMemoryCalls;
        state.counters["rss_before_mb"] = before.residentMb;
        state.counters["rss_after_mb"] = after.residentMb;
        state.counters["growth_kb_per_call"] = (after.residentMb - before.residentMb) * 1024.0 / kMemoryCalls;
        sipp.waitForExit();
    }
}
// 1: through the window; 0: the same calls with no call screens.
BENCHMARK(BM_MemoryOverFiftyCalls)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // Fixed ports for Kamailio, both cores, sipp and linphonec: a network namespace of our own.
    if (!runInOwnNetworkNamespace(argc, argv))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Log::setMask(0);
    // History entries and the last number dialled go to a folder of the run's own.
    QTemporaryDir data;
    AppPaths::setDataFolder(data.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
