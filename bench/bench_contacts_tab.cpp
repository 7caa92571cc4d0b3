// The contacts tab over a directory of 10,000 entries: building the shown list, one keystroke of
// search (goal: within one 16 ms frame), expanding a row and scrolling a page, each until the
// window has drawn it; and the resident memory of the program with the list shown.
#include "BenchProcess.h"

#include "assembly/RootScreenRole.h"
#include "base/AppPaths.h"
#include "base/UserDefaults.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "ui/tabs/ContactListModel.h"
#include "ui/tabs/ContactsViewController.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <benchmark/benchmark.h>

namespace {

constexpr int kContacts = 10000;

QVariantList directory()
{
    QVariantList entries;
    for (int i = 0; i < kContacts; ++i)
        entries << QVariantMap{{"id", QStringLiteral("user-%1").arg(i)},
                               {"email", QStringLiteral("user%1@example.test").arg(i)},
                               {"first_name", QStringLiteral("First%1").arg(i)},
                               {"last_name", QStringLiteral("Last%1").arg(i)},
                               {"presence_id", QString::number(10000 + i)}};
    return entries;
}

AppManager &appState()
{
    static AppManager app;
    return app;
}

MRXContactsManager &store()
{
    static MRXContactsManager *contacts = [] {
        auto *created = new MRXContactsManager(appState());
        while (created->isFetchingAddressBook())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        created->createContactsFromList(directory(), QStringLiteral("nobody@example.test"));
        return created;
    }();
    return *contacts;
}

// Banners and calls go nowhere: nothing here shows one or calls.
TabEnvironment environment()
{
    static RootScreenRole noScreen;
    return {.contacts = store(),
            .appManager = appState(),
            .rootScreen = noScreen,
            .placeCall = [](const QString &, const UserPtr &) {},
            .rowAnimation = std::chrono::milliseconds(0),
            .expansionDelay = std::chrono::milliseconds(0)};
}

// Lets the window lay out and draw what changed.
void drawn(QWidget &window)
{
    QCoreApplication::processEvents();
    window.repaint();
}

void report(benchmark::State &state, const ContactsViewController &tab)
{
    state.counters["rows"] = static_cast<double>(tab.rows()->rowCount());
}

// Also the program's resident memory with the first list shown, before later runs grow the heap.
void BuildList(benchmark::State &state)
{
    store();
    static const double shownResidentMegabytes = [] {
        ContactsViewController tab(environment());
        tab.resize(364, 560);
        tab.show();
        drawn(tab);
        return residentMegabytes(QCoreApplication::applicationPid());
    }();
    for (auto _ : state) {
        ContactsViewController tab(environment());
        tab.resize(364, 560);
        tab.show();
        drawn(tab);
    }
    state.counters["rows"] = kContacts;
    state.counters["rss_with_list_MB"] = shownResidentMegabytes;
}
BENCHMARK(BuildList)->Unit(benchmark::kMillisecond);

void FilterOneKeystroke(benchmark::State &state)
{
    ContactsViewController tab(environment());
    tab.resize(364, 560);
    tab.show();
    drawn(tab);
    // Alternates between "1" (the rows whose name or address holds a 1) and the whole list.
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        if (narrow)
            QTest::keyClick(tab.searchField(), Qt::Key_1);
        else
            QTest::keyClick(tab.searchField(), Qt::Key_Backspace);
        drawn(tab);
    }
    report(state, tab);
}
BENCHMARK(FilterOneKeystroke)->Unit(benchmark::kMillisecond);

void ExpandRow(benchmark::State &state)
{
    ContactsViewController tab(environment());
    tab.resize(364, 560);
    tab.show();
    drawn(tab);
    tab.listView()->scrollTo(tab.rows()->index(kContacts / 2), QAbstractItemView::PositionAtCenter);
    drawn(tab);
    for (auto _ : state) {
        tab.didSelectRow(kContacts / 2); // expands, then the next pass collapses it
        drawn(tab);
    }
    report(state, tab);
}
BENCHMARK(ExpandRow)->Unit(benchmark::kMillisecond);

void ScrollOnePage(benchmark::State &state)
{
    ContactsViewController tab(environment());
    tab.resize(364, 560);
    tab.show();
    drawn(tab);
    QScrollBar *bar = tab.listView()->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep());
        drawn(tab);
    }
    report(state, tab);
}
BENCHMARK(ScrollOnePage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    AppPaths::setDataFolder(data.path());
    UserDefaults::setValue(MRXContactsManager::kAddressBookFolderKey, data.filePath(QStringLiteral("none")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    AppPaths::setDataFolder({});
    return 0;
}
