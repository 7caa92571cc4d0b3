// The contact store at size: an address book of 5,000 vCard files, a directory of
// 5,000 entries, and look-ups over both. Counters give the heap the loaded
// contacts hold and the process's peak resident size so far.
#include "base/AppPaths.h"
#include "base/UserDefaults.h"
#include "services/AddressBookReader.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

namespace {

constexpr int kContacts = 5000;

// Heap in use: unlike the resident size, it drops when memory is freed and rises when a freed block is reused.
double heapInUseMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void report(benchmark::State &state, qsizetype contacts, double heldMegabytes)
{
    state.counters["contacts"] = static_cast<double>(contacts);
    if (heldMegabytes >= 0)
        state.counters["held_MB"] = heldMegabytes;
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

// One folder of 5,000 cards, one card per file, as a synchronised address book keeps them.
QString addressBookFolder()
{
    static QTemporaryDir folder;
    static bool written = false;
    if (!written) {
        for (int i = 0; i < kContacts; ++i) {
            QFile file(folder.filePath(QStringLiteral("contact-%1.vcf").arg(i, 5, 10, QLatin1Char('0'))));
            file.open(QIODevice::WriteOnly);
            file.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-%1\r\nN:Family%1;Given%1;;;\r\n"
                                      "FN:Given%1 Family%1\r\nORG:Company %2\r\nTEL;TYPE=CELL:+49 170 %1\r\n"
                                      "TEL;TYPE=WORK:+49 30 %1\r\nEMAIL:given%1@example.test\r\nEND:VCARD\r\n")
                           .arg(i)
                           .arg(i % 97)
                           .toUtf8());
        }
        written = true;
    }
    return folder.path();
}

QVariantList directory()
{
    QVariantList entries;
    for (int i = 0; i < kContacts; ++i)
        entries << QVariantMap{{"id", QStringLiteral("user-%1").arg(i)},
                               {"username", QStringLiteral("user%1").arg(i)},
                               {"email", QStringLiteral("user%1@example.test").arg(i)},
                               {"first_name", QStringLiteral("First%1").arg(i)},
                               {"last_name", QStringLiteral("Last%1").arg(i)},
                               {"presence_id", QString::number(10000 + i)}};
    return entries;
}

void LoadAddressBook(benchmark::State &state)
{
    const QString folder = addressBookFolder();
    qsizetype loaded = 0;
    for (auto _ : state)
        loaded = AddressBookReader::read(folder).size();
    const double before = heapInUseMegabytes();
    const QList<UserPtr> held = AddressBookReader::read(folder);
    report(state, loaded, heapInUseMegabytes() - before);
}
BENCHMARK(LoadAddressBook)->Unit(benchmark::kMillisecond);

void LoadDirectory(benchmark::State &state)
{
    const QVariantList entries = directory();
    AppManager app;
    MRXContactsManager store(app);
    for (auto _ : state)
        store.createContactsFromList(entries, QStringLiteral("nobody@example.test"));
    const double before = heapInUseMegabytes();
    MRXContactsManager second(app);
    second.createContactsFromList(entries, QStringLiteral("nobody@example.test"));
    report(state, store.getServerContacts().size(), heapInUseMegabytes() - before);
}
BENCHMARK(LoadDirectory)->Unit(benchmark::kMillisecond);

// A store holding both lists, once the address book has been swapped in.
MRXContactsManager &fullStore()
{
    static MRXContactsManager *store = [] {
        UserDefaults::setValue(MRXContactsManager::kAddressBookFolderKey, addressBookFolder());
        static AppManager app;
        auto *created = new MRXContactsManager(app);
        while (created->isFetchingAddressBook())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        created->createContactsFromList(directory(), QStringLiteral("nobody@example.test"));
        return created;
    }();
    return *store;
}

void FindByNumberLastServerContact(benchmark::State &state)
{
    MRXContactsManager &store = fullStore();
    const QString number = QString::number(10000 + kContacts - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getContactForExtension(number));
    report(state, store.getAllContacts().size(), -1);
}
BENCHMARK(FindByNumberLastServerContact)->Unit(benchmark::kMicrosecond);

void AllContactsSortedByName(benchmark::State &state)
{
    MRXContactsManager &store = fullStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getContactsForType(MRXContactsManager::AllContacts));
    report(state, store.getAllContacts().size(), -1);
}
BENCHMARK(AllContactsSortedByName)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir data;
    AppPaths::setDataFolder(data.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    AppPaths::setDataFolder({});
    return 0;
}
