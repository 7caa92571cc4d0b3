#include "EventTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

// docs/roads.md is kept true by the code it names:
// - a step is written `path/File.cpp:Function` (backticks included); the file must exist and
//   contain "Function(" as written, so `Class::method` is found where the method is defined;
// - in its "Glossary" section every name in backticks is one of ours: some header under src/ has
//   "class Name", "struct Name", "enum Name" or "namespace Name" followed by a base list or a body;
// - its "Notification-centre events" table shows every event the sources post, with every function
//   that posts or observes it, and every event they observe but never post (read as EventTable.h
//   says);
// - every part of the two assemblies (each header below src/assembly) is named in it.
// A failure names the line of the map and what no longer holds, so the map is fixed with the code.

namespace {

const QString kRoot = QStringLiteral(SOURCE_ROOT);
const QString kMap = QStringLiteral("docs/roads.md");

using Line = MapLine;

QList<Line> linesOf(const QString &relativePath)
{
    QList<Line> lines;
    QFile file(QDir(kRoot).filePath(relativePath));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    int number = 0;
    while (!file.atEnd())
        lines.append({++number, QString::fromUtf8(file.readLine()).trimmed()});
    return lines;
}

QString contentsOf(const QString &absolutePath)
{
    QFile file(absolutePath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The lines of one "## " section, heading excluded.
QList<Line> section(const QList<Line> &lines, const QString &heading)
{
    QList<Line> found;
    bool inside = false;
    for (const Line &line : lines) {
        if (line.text.startsWith(QLatin1String("## "))) {
            inside = line.text.mid(3).trimmed() == heading;
            continue;
        }
        if (inside)
            found.append(line);
    }
    return found;
}

QList<Line> linesOfText(const QString &text)
{
    QList<Line> lines;
    int number = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines.append({++number, line.trimmed()});
    return lines;
}

QString where(const Line &line)
{
    return QStringLiteral("%1:%2: ").arg(kMap).arg(line.number);
}

TEST(RoadsTest, EveryStepNamesAFunctionThatItsFileDefines)
{
    static const QRegularExpression step(QStringLiteral(R"(`((?:src|app)/[^`:\s]+):([A-Za-z_~][A-Za-z0-9_:~]*)`)"));
    const QList<Line> lines = linesOf(kMap);
    ASSERT_FALSE(lines.isEmpty()) << "no " << kMap.toStdString() << " under " << kRoot.toStdString();
    int steps = 0;
    for (const Line &line : lines) {
        for (const QRegularExpressionMatch &match : step.globalMatch(line.text)) {
            ++steps;
            const QString path = match.captured(1);
            const QString function = match.captured(2);
            const QString file = QDir(kRoot).filePath(path);
            if (!QFile::exists(file)) {
                ADD_FAILURE() << where(line).toStdString() << "stale step " << match.captured(0).toStdString() << ": "
                              << path.toStdString() << " does not exist (moved or renamed?)";
                continue;
            }
            EXPECT_TRUE(contentsOf(file).contains(function + QLatin1Char('(')))
                << where(line).toStdString() << "stale step " << match.captured(0).toStdString() << ": "
                << path.toStdString() << " has no \"" << function.toStdString() << "(\" (moved or renamed?)";
        }
    }
    // A changed way of writing steps must not leave this test checking nothing.
    EXPECT_GE(steps, 30) << "steps found in " << kMap.toStdString();
}

TEST(RoadsTest, EveryGlossaryNameIsDeclaredInAHeaderUnderSrc)
{
    static const QRegularExpression name(QStringLiteral(R"(`([A-Za-z_][A-Za-z0-9_]*)`)"));
    QString headers;
    QDirIterator files(QDir(kRoot).filePath(QStringLiteral("src")), {QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        headers += contentsOf(files.next());

    const QList<Line> glossary = section(linesOf(kMap), QStringLiteral("Glossary"));
    int names = 0;
    for (const Line &line : glossary) {
        for (const QRegularExpressionMatch &match : name.globalMatch(line.text)) {
            ++names;
            const QString className = match.captured(1);
            const QRegularExpression declaration(
                QStringLiteral(R"(\b(class|struct|enum|namespace) %1\b(\s+final)?\s*[:{])")
                    .arg(QRegularExpression::escape(className)));
            EXPECT_TRUE(headers.contains(declaration))
                << where(line).toStdString() << "glossary name `" << className.toStdString()
                << "` is declared by no header under src/ (renamed?)";
        }
    }
    EXPECT_GE(names, 10) << "names found in the Glossary section of " << kMap.toStdString();
}

// The parts of the assemblies (below src/assembly) the map does not name in backticks, as a class
// of a glossary line or the file of a step: each file is named by its path below the root.
QStringList assemblyPartsLeftOut(const QStringList &headers, const QString &map)
{
    QStringList leftOut;
    for (const QString &header : headers) {
        const QString part = QFileInfo(header).completeBaseName();
        const QRegularExpression named(
            QStringLiteral(R"(`(?:[^`]*/)?%1(?:\.cpp:[^`]*)?`)").arg(QRegularExpression::escape(part)));
        if (!map.contains(named))
            leftOut
                << QStringLiteral("%1: `%2` is not named in %3 (where the program is built)").arg(header, part, kMap);
    }
    return leftOut;
}

TEST(RoadsTest, TheMapNamesEveryPartOfTheAssemblies)
{
    QStringList headers;
    const QDir root(kRoot);
    for (const char *folder : {"src/assembly", "src/ui/assembly"}) {
        QDirIterator files(root.filePath(QLatin1String(folder)), {QStringLiteral("*.h")}, QDir::Files);
        while (files.hasNext())
            headers << root.relativeFilePath(files.next());
    }
    ASSERT_GE(headers.size(), 4) << "headers under src/assembly and src/ui/assembly";
    const QStringList leftOut = assemblyPartsLeftOut(headers, contentsOf(root.filePath(kMap)));
    EXPECT_TRUE(leftOut.isEmpty()) << leftOut.join(QLatin1Char('\n')).toStdString();
}

TEST(RoadsTest, TheMapCatchesAnAssemblyPartItLeavesOut)
{
    const QStringList headers
        = {QStringLiteral("src/assembly/CoreAssembly.h"), QStringLiteral("src/ui/assembly/WindowAssembly.h"),
           QStringLiteral("src/ui/assembly/MainTabs.h")};
    const struct {
        const char *name;
        QString map;
        QStringList leftOut;
    } cases[] = {
        {"each named",
         "1. `src/assembly/CoreAssembly.cpp:CoreAssembly::Parts::Parts`\n- `WindowAssembly`: the windows\n"
         "2. `src/ui/assembly/MainTabs.cpp:fill`",
         {}},
        {"a part left out", "- `CoreAssembly`, `WindowAssembly`: the two", {"src/ui/assembly/MainTabs.h"}},
        {"named only in plain words", "The CoreAssembly, the WindowAssembly and MainTabs.", headers},
        {"a longer name is another part",
         "`CoreAssemblyOptions`, `WindowAssembly`, `MainTabs`",
         {"src/assembly/CoreAssembly.h"}},
    };
    for (const auto &c : cases) {
        QStringList leftOut;
        for (const QString &problem : assemblyPartsLeftOut(headers, c.map))
            leftOut << problem.section(QLatin1Char(':'), 0, 0);
        EXPECT_EQ(leftOut, c.leftOut) << c.name;
    }
}

QList<EventTable::SourceFile> programSources()
{
    QList<EventTable::SourceFile> files;
    const QDir root(kRoot);
    for (const QString &folder : {QStringLiteral("src"), QStringLiteral("app")}) {
        QDirIterator it(root.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.append({root.relativeFilePath(path), contentsOf(path)});
        }
    }
    return files;
}

QStringList staleEventRows(const QList<EventTable::SourceFile> &sources, const QList<Line> &table,
                           const std::function<QString(const QString &)> &readFile)
{
    QStringList problems;
    const QList<EventTable::Row> rows = EventTable::rows(table, &problems);
    return problems + EventTable::staleness(rows, EventTable::read(sources), readFile);
}

TEST(RoadsTest, TheEventsTableShowsEveryPostAndObservation)
{
    const QList<EventTable::SourceFile> sources = programSources();
    const QList<Line> table = section(linesOf(kMap), QStringLiteral("Notification-centre events"));
    QStringList problems;
    const QList<EventTable::Row> rows = EventTable::rows(table, &problems);
    const EventTable::Uses uses = EventTable::read(sources);
    problems << EventTable::staleness(rows, uses,
                                      [](const QString &path) { return contentsOf(QDir(kRoot).filePath(path)); });
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    // A changed way of posting must not leave this test checking nothing.
    EXPECT_GE(rows.size(), 20) << "rows in the events table of " << kMap.toStdString();
    EXPECT_GE(uses.posts.size(), 25) << "posts found under src/ and app/";
    EXPECT_GE(uses.observations.size(), 20) << "observations found under src/ and app/";
}

// Sources and a table of the same shape as the program's: each stale table is caught.
TEST(RoadsTest, TheEventsTableCatchesWhatWentStale)
{
    const QList<EventTable::SourceFile> sources = {
        {"src/low/Names.h", R"(inline const QString kReadyNotification = QStringLiteral("ReadyNotification");)"},
        {"src/low/Poster.cpp", R"(namespace {

void postLater(const QString &name, const QVariant &object = {})
{
    MainThread::dispatch([name, object] { NotificationCenter::defaultCenter().post(name, object); });
}

} // namespace

void Poster::start()
{
    NotificationCenter::defaultCenter().post(kReadyNotification, QVariant(true));
}

void Poster::stop(bool quietly)
{
    if (!quietly)
        NotificationCenter::defaultCenter().post(QStringLiteral("StoppedNotification"));
}

void Poster::tick()
{
    postLater(tickNotificationName());
}

QString Poster::tickNotificationName()
{
    return QStringLiteral("TickNotification");
}
)"},
        {"src/high/Screen.cpp", R"(Screen::Screen(QWidget *parent)
    : QWidget(parent)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, kReadyNotification, [this](const Notification &) { refresh(QLatin1Char(')')); });
    center.addObserver(this, QStringLiteral("WakeNotification"), [this](const Notification &) { refresh(); });
}

void Screen::showEvent(QShowEvent *)
{
    for (const QString &name : {kReadyNotification, QStringLiteral("StoppedNotification")})
        NotificationCenter::defaultCenter().addObserver(this, name, [this](const Notification &) { refresh(); });
}
)"},
    };
    const QHash<QString, QString> tests = {
        {"tests/low/PosterTest.cpp", R"(center.addObserver(&observer, "TickNotification", record);)"},
        {"tests/low/OtherTest.cpp", R"(center.addObserver(&observer, "ReadyNotification", record);)"},
        {"tests/high/ScreenTest.cpp",
         R"(NotificationCenter::defaultCenter().post(QStringLiteral("WakeNotification"));)"},
        {"tests/high/OtherTest.cpp", R"(center.addObserver(&observer, "WakeNotification", record);)"},
    };
    const QString header = QStringLiteral("| Event | Posted by | Observed by | Notes |\n|---|---|---|---|\n");
    const QString ready = QStringLiteral(
        "| `ReadyNotification` | `src/low/Poster.cpp:Poster::start` | `src/high/Screen.cpp:Screen::Screen`<br>"
        "`src/high/Screen.cpp:Screen::showEvent` | |\n");
    const QString stopped = QStringLiteral(
        "| `StoppedNotification` | `src/low/Poster.cpp:Poster::stop` | `src/high/Screen.cpp:Screen::showEvent` | |\n");
    const QString tick
        = QStringLiteral("| `TickNotification` | `src/low/Poster.cpp:Poster::tick` | | `tests/low/PosterTest.cpp` |\n");
    // Observed, posted by nothing in the program: an entry point, which a test posts.
    const QString wake = QStringLiteral(
        "| `WakeNotification` | | `src/high/Screen.cpp:Screen::Screen` | `tests/high/ScreenTest.cpp` |\n");
    const auto replaced = [](QString text, const QString &from, const QString &to) { return text.replace(from, to); };

    struct Case {
        const char *name;
        QString table;
        QString expected; // a part of the one problem found; empty: none
    };
    const Case cases[] = {
        {"the table as the code stands", header + ready + stopped + tick + wake, {}},
        {"a posted event without its row", header + ready + tick + wake, "`StoppedNotification` is posted by"},
        {"a poster left out",
         header + replaced(ready, "`src/low/Poster.cpp:Poster::start`", "") + stopped + tick + wake,
         "also posted by `src/low/Poster.cpp:Poster::start`"},
        {"an observer left out",
         header + replaced(ready, "<br>`src/high/Screen.cpp:Screen::showEvent`", "") + stopped + tick + wake,
         "also observed by `src/high/Screen.cpp:Screen::showEvent`"},
        {"a poster that posts something else",
         header + replaced(ready, "Poster::start`", "Poster::start`<br>`src/low/Poster.cpp:Poster::stop`") + stopped
             + tick + wake,
         "`src/low/Poster.cpp:Poster::stop` does not post `ReadyNotification`"},
        {"an observer that observes something else",
         header + ready
             + replaced(stopped, "Screen::showEvent`", "Screen::showEvent`<br>`src/high/Screen.cpp:Screen::Screen`")
             + tick + wake,
         "`src/high/Screen.cpp:Screen::Screen` does not observe `StoppedNotification`"},
        {"an event nobody posts",
         header + ready + stopped + tick + wake + "| `GoneNotification` | `src/low/Poster.cpp:Poster::start` | | |\n",
         "nobody posts `GoneNotification`"},
        {"an unobserved event without its test",
         header + ready + stopped + replaced(tick, "`tests/low/PosterTest.cpp`", "") + wake,
         "nothing in the program observes `TickNotification`"},
        {"an unobserved event with a test that observes another",
         header + ready + stopped + replaced(tick, "PosterTest", "OtherTest") + wake,
         "nothing in the program observes `TickNotification`"},
        {"an event named twice", header + ready + stopped + tick + tick + wake, "`TickNotification` has a row already"},
        {"a row without its event", header + ready + stopped + tick + wake + "| TickNotification | | | |\n",
         "names no event"},
        {"an observed event nobody posts without its row", header + ready + stopped + tick,
         "`WakeNotification` is observed by `src/high/Screen.cpp:Screen::Screen` but has no row"},
        {"an entry point without the test that posts it",
         header + ready + stopped + tick + replaced(wake, "`tests/high/ScreenTest.cpp`", ""),
         "nobody posts `WakeNotification`"},
        {"an entry point with a test that only observes it",
         header + ready + stopped + tick + replaced(wake, "ScreenTest", "OtherTest"),
         "nobody posts `WakeNotification`"},
    };
    for (const Case &c : cases) {
        const QStringList problems
            = staleEventRows(sources, linesOfText(c.table), [&](const QString &path) { return tests.value(path); });
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(problems.isEmpty()) << c.name << ": " << problems.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        ASSERT_EQ(problems.size(), 1) << c.name << ": " << problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(problems.first().contains(c.expected)) << c.name << ": " << problems.first().toStdString();
        EXPECT_TRUE(problems.first().startsWith(QStringLiteral("docs/roads.md:"))
                    || problems.first().startsWith(QStringLiteral("src/")))
            << c.name << ": " << problems.first().toStdString();
    }
}

TEST(RoadsTest, TheEventsTableCannotMissAPostItCannotRead)
{
    const QList<EventTable::SourceFile> sources = {{"src/low/Poster.cpp", R"(void Poster::start()
{
    NotificationCenter::defaultCenter().post(nameOfTheDay());
}
)"}};
    const QStringList problems = staleEventRows(sources, {}, [](const QString &) { return QString(); });
    ASSERT_EQ(problems.size(), 1) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(problems.first().startsWith("src/low/Poster.cpp:3: cannot tell which event `nameOfTheDay()` posts"))
        << problems.first().toStdString();
}

TEST(RoadsTest, TheReadmeLinksTheMap)
{
    EXPECT_TRUE(contentsOf(QDir(kRoot).filePath(QStringLiteral("README.md"))).contains(kMap));
}

} // namespace
