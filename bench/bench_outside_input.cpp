// The worst inputs fuzzing found for the readers of outside data: what each costs in time, in peak
// resident memory and in log lines. Run one case per process for a true peak (scripts/bench-outside-input).
//   bench_outside_input [--benchmark_filter=...]
#include "base/AppPaths.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "services/AddressBookReader.h"
#include "services/AvatarImage.h"
#include "services/CallHistory.h"
#include "services/CrashReportDecoder.h"
#include "services/CrashReporter.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>

namespace {

constexpr qsizetype kFileSize = 16 * 1024 * 1024;

class CountingSink : public LogSink {
public:
    void write(const LogMessage &) override { ++lines; }
    std::atomic<qint64> lines{0};
};

CountingSink &logLines()
{
    static CountingSink sink;
    return sink;
}

// VmHWM since the last reset, in megabytes.
double peakResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void measure(benchmark::State &state, qint64 inputBytes, const std::function<void()> &run)
{
    double peak = 0;
    qint64 lines = 0;
    for (auto _ : state) {
        resetPeakResident();
        const qint64 linesBefore = logLines().lines;
        run();
        lines = logLines().lines - linesBefore;
        peak = std::max(peak, peakResidentMegabytes());
    }
    state.counters["input_MB"] = double(inputBytes) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peak;
    state.counters["log_lines"] = double(lines);
}

// 16 million pixels in about 50 KB, still under the image reader's allocation limit.
QByteArray largeFlatPng()
{
    QImage image(4096, 4096, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return AvatarImage::pngBytes(image);
}

// One card of the given lines, repeated to fill a 16 MiB file.
QByteArray filledCard(const QByteArray &line)
{
    QByteArray card = "BEGIN:VCARD\nTEL:1\n";
    card.reserve(kFileSize);
    while (card.size() + line.size() < kFileSize - 16)
        card += line;
    return card + "END:VCARD\n";
}

QByteArray parameterLine()
{
    return "TEL" + QByteArray(kFileSize - 64, ';') + ":2\n";
}

QByteArray commaLine()
{
    return "TEL;TYPE=" + QByteArray(kFileSize - 64, ',') + ":2\n";
}

QByteArray largePhotoCards()
{
    const QByteArray photo = largeFlatPng().toBase64();
    QByteArray cards;
    for (int i = 0; i < 46; ++i)
        cards += "BEGIN:VCARD\nTEL:" + QByteArray::number(i) + "\nPHOTO;ENCODING=b:" + photo + "\nEND:VCARD\n";
    return cards;
}

void readAddressBook(benchmark::State &state, const QByteArray &file)
{
    QTemporaryDir folder;
    QFile vcf(folder.filePath(QStringLiteral("worst.vcf")));
    if (!vcf.open(QIODevice::WriteOnly) || vcf.write(file) != file.size()) {
        state.SkipWithError("cannot write the vCard file");
        return;
    }
    vcf.close();
    measure(state, file.size(), [&] {
        const QList<UserPtr> contacts = AddressBookReader::read(folder.path());
        benchmark::DoNotOptimize(contacts.size());
    });
}

void BM_VCardOneProblemPerLine(benchmark::State &state)
{
    readAddressBook(state, filledCard("x\n"));
}

void BM_VCardEmptyParameters(benchmark::State &state)
{
    readAddressBook(state, "BEGIN:VCARD\n" + parameterLine() + "END:VCARD\n");
}

void BM_VCardEmptyParameterValues(benchmark::State &state)
{
    readAddressBook(state, "BEGIN:VCARD\n" + commaLine() + "END:VCARD\n");
}

void BM_VCardOneNumberPerLine(benchmark::State &state)
{
    readAddressBook(state, filledCard("TEL:1\n"));
}

void BM_VCardLargeFlatPhotos(benchmark::State &state)
{
    readAddressBook(state, largePhotoCards());
}

// 30 stored history records, each with a large, highly compressible avatar.
void BM_CallHistoryLargeAvatars(benchmark::State &state)
{
    QTemporaryDir data;
    AppPaths::setDataFolder(data.path());
    QCborMap record;
    record.insert(QStringLiteral("displayName"), QStringLiteral("Ann"));
    record.insert(QStringLiteral("avatarImage"), largeFlatPng());
    QCborArray root;
    for (int i = 0; i < 30; ++i)
        root.append(record);
    QCborMap document;
    document.insert(QStringLiteral("version"), 1);
    document.insert(QStringLiteral("root"), root);
    const QByteArray archive = QCborValue(document).toCbor();
    UserDefaults::setValue(QStringLiteral("callHistory"), archive);
    measure(state, archive.size(), [] {
        CallHistory history;
        history.load();
        benchmark::DoNotOptimize(history.entries().size());
    });
    AppPaths::setDataFolder(QString());
}

// A 1 MiB report naming thousands of modules, each a real library, with a frame in each.
void BM_CrashReportThousandsOfModules(benchmark::State &state)
{
    QStringList libraries;
    QDirIterator it(QStringLiteral("/usr/lib/x86_64-linux-gnu"), {QStringLiteral("*.so*")}, QDir::Files);
    while (it.hasNext() && libraries.size() < 4000)
        libraries << it.next();
    QByteArray report = QByteArray(CrashReporter::kReportHeader) + "signal: 11\naddress: 0x0\npid: 1\n";
    QByteArray frames;
    for (qsizetype i = 0; i < libraries.size() && report.size() + frames.size() < 1000 * 1000; ++i) {
        const quint64 start = 0x100000000ULL * quint64(i + 1);
        report += QStringLiteral("module: 0x%1 0x%2 0x%1 %3\n")
                      .arg(start, 0, 16)
                      .arg(start + 0x100000, 0, 16)
                      .arg(libraries[i])
                      .toUtf8();
        frames += QStringLiteral("frame: 0x%1\n").arg(start + 0x1010, 0, 16).toLatin1();
    }
    report += frames;
    state.counters["modules"] = double(frames.count('\n'));
    measure(state, report.size(), [&] {
        QString error;
        benchmark::DoNotOptimize(CrashReportDecoder().decode(report, &error).size());
    });
}

} // namespace

BENCHMARK(BM_VCardOneProblemPerLine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VCardEmptyParameters)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VCardEmptyParameterValues)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VCardOneNumberPerLine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VCardLargeFlatPhotos)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CallHistoryLargeAvatars)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CrashReportThousandsOfModules)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Log::setSink(&logLines());
    Log::setMask(31);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Log::setSink(nullptr);
    return 0;
}
