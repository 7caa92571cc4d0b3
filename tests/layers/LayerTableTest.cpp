/*
 * Enforces the source tree's layering from the layer declarations in src/CMakeLists.txt.
 * parseLayers reads each softphone_layer call, and LayerTable turns the calls into a map from
 * folder to library and a set of usable layers per library, following public links through every
 * step. Each .h and .cpp file under src and app is scanned for #include lines. Quoted includes
 * must reach the file's own layer or a lower one, and named outside libraries may be included only
 * from one folder. Assembly headers are checked against the folders allowed to include them, and
 * engine/sip headers used elsewhere must not pull in the SIP stack. Tests on a small inline table
 * check the rule functions themselves.
 */
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// SOURCE_ROOT is a build definition, and every path here is relative to it.
QString sourcePath(const QString &relative)
{
    return QDir(QStringLiteral(SOURCE_ROOT)).filePath(relative);
}

// One softphone_layer(...) call of src/CMakeLists.txt: its library, the folders below src/ it is
// built from, and the libraries it links publicly (the layers below it among them).
struct Layer {
    QString library;
    // Only the words after FOLDERS; folders listed after EXCLUDE are dropped.
    QStringList folders;
    QStringList publicLinks;
};

QList<Layer> parseLayers(const QString &cmakeText)
{
    // Comments are removed first, so parentheses inside a comment cannot close a call or start
    // one, as the inline table in CatchesAWrongInclude shows. The call pattern stops at the first
    // ')', and it matches only calls that start a line.
    static const QRegularExpression comment(QStringLiteral("#[^\n]*"));
    static const QRegularExpression call(QStringLiteral(R"(^\s*softphone_layer\(([^)]*)\))"),
                                         QRegularExpression::MultilineOption);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString text = cmakeText;
    text.remove(comment);
    QList<Layer> layers;
    for (auto match = call.globalMatch(text); match.hasNext();) {
        const QStringList words = match.next().captured(1).split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        Layer layer{words.first(), {}, {}};
        QString section;
        for (const QString &word : words.mid(1)) {
            // A keyword switches the section, and words under EXCLUDE or PRIVATE are dropped.
            // Example: "lib_engine FOLDERS engine EXCLUDE engine/sip PUBLIC lib_sip" gives folders
            // {engine} and public links {lib_sip}.
            if (word == "FOLDERS" || word == "EXCLUDE" || word == "PUBLIC" || word == "PRIVATE")
                section = word;
            else if (section == "FOLDERS")
                layer.folders << word;
            else if (section == "PUBLIC")
                layer.publicLinks << word;
        }
        layers << layer;
    }
    return layers;
}

// The layer table as the build declares it: which library each folder of src/ belongs to, and
// which layers each layer may use (its own and every layer it links publicly, directly or not).
class LayerTable {
public:
    explicit LayerTable(const QList<Layer> &layers)
    {
        // First pass: gather each library's links. A folder named by two layers stays with the
        // later one, because QHash::insert replaces. A library's folder is its first one, or empty
        // if it has none.
        QHash<QString, QStringList> links;
        for (const Layer &layer : layers) {
            links.insert(layer.library, layer.publicLinks);
            for (const QString &folder : layer.folders)
                libraryOfFolder_.insert(folder, layer.library);
            folderOfLibrary_.insert(layer.library, layer.folders.value(0));
        }
        for (const Layer &layer : layers) {
            // Breadth-first walk over public links, seeded with the library itself so a layer may
            // use its own folders. Only names that are layers are followed, so Qt6::Core and the
            // like are skipped, and the reachable check stops cycles. Example: lib_high reaches
            // lib_engine, then lib_sip, then lib_low.
            QSet<QString> reachable{layer.library};
            QStringList pending = links.value(layer.library);
            while (!pending.isEmpty()) {
                const QString library = pending.takeFirst();
                if (links.contains(library) && !reachable.contains(library)) {
                    reachable.insert(library);
                    pending << links.value(library);
                }
            }
            usable_.insert(layer.library, reachable);
        }
    }

    // True when no layer declared a folder, including when src/CMakeLists.txt could not be read.
    bool isEmpty() const { return libraryOfFolder_.isEmpty(); }

    // The folder of the longest match: "engine/sip/X.h" is of engine/sip, not of engine.
    std::optional<QString> libraryOf(const QString &pathBelowSrc) const
    {
        // For "engine/sip/X.h", both "engine" (6 characters) and "engine/sip" (10) match, and the
        // longer one wins. The appended '/' keeps "engineX/..." from matching "engine". A path
        // with no folder prefix gives nothing.
        std::optional<QString> found;
        qsizetype longest = 0;
        for (auto it = libraryOfFolder_.begin(); it != libraryOfFolder_.end(); ++it)
            if (pathBelowSrc.startsWith(it.key() + '/') && it.key().size() > longest) {
                found = it.value();
                longest = it.key().size();
            }
        return found;
    }

    // An unknown library has an empty set, so it may use nothing.
    bool mayUse(const QString &library, const QString &used) const { return usable_.value(library).contains(used); }
    QString folderOf(const QString &library) const { return folderOfLibrary_.value(library); }

private:
    QHash<QString, QString> libraryOfFolder_;
    QHash<QString, QString> folderOfLibrary_;
    QHash<QString, QSet<QString>> usable_;
};

const LayerTable &buildTable()
{
    // Parsed once per test process. A file that cannot be read yields an empty table, which
    // EveryIncludeIsOfItsOwnOrALowerLayer then rejects.
    static const LayerTable table = [] {
        QFile cmake(sourcePath(QStringLiteral("src/CMakeLists.txt")));
        return LayerTable(cmake.open(QIODevice::ReadOnly) ? parseLayers(QString::fromUtf8(cmake.readAll()))
                                                          : QList<Layer>{});
    }();
    return table;
}

struct LibraryRule {
    const char *what;
    QRegularExpression header;
    QString onlyFolder;
};

// Outside libraries that only one layer may see.
const std::vector<LibraryRule> &libraryRules()
{
    // Matched against the header text of both <> and "" includes. The SIP stack rule must stay
    // first, because bringsInTheSipStack takes it with front().
    static const std::vector<LibraryRule> rules{
        {"the SIP stack", QRegularExpression("^(linphone|belle-sip|mediastreamer2|ortp|bctoolbox)"), "engine/sip"},
        {"PulseAudio", QRegularExpression("^pulse/"), "platform"},
        {"D-Bus", QRegularExpression("^(QtDBus|QDBus)"), "platform"},
        {"the Secret Service", QRegularExpression("^qt6keychain/"), "platform"},
    };
    return rules;
}

struct Include {
    QString header;
    bool quoted;
    int line;
};

QList<Include> includesIn(const QString &text)
{
    // Captures the opening delimiter and the header name. Lines are counted from 1 to match editor
    // line numbers.
    static const QRegularExpression include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    QList<Include> found;
    int line = 0;
    for (const QString &row : text.split('\n')) {
        ++line;
        const auto match = include.match(row);
        if (match.hasMatch())
            found.append({match.captured(2), match.captured(1) == "\"", line});
    }
    return found;
}

QList<Include> includesOf(const QString &file)
{
    QFile source(file);
    // A file that cannot be opened yields no includes, and so no violations.
    return source.open(QIODevice::ReadOnly) ? includesIn(QString::fromUtf8(source.readAll())) : QList<Include>{};
}

// Every source file of the program, by its path below the root ("src/engine/..." or "app/...").
QStringList programFiles()
{
    QStringList files;
    const QDir root(QStringLiteral(SOURCE_ROOT));
    for (const QString &folder : {QStringLiteral("src"), QStringLiteral("app")}) {
        // Paths come out relative to the root, for example "src/engine/sip/X.cpp", which is the
        // form libraryOfFile expects.
        QDirIterator it(root.filePath(folder), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << root.relativeFilePath(it.next());
    }
    return files;
}

// The program in app/ sits above every layer and may include any of them.
const QString kProgram = QStringLiteral("app");

std::optional<QString> libraryOfFile(const LayerTable &table, const QString &file)
{
    if (file.startsWith(kProgram + '/'))
        return kProgram;
    // Files outside src/ and app/ have no layer; mid(4) drops "src/" so the folder lookup sees a
    // path below src.
    return file.startsWith("src/") ? table.libraryOf(file.mid(4)) : std::nullopt;
}

QString folderName(const LayerTable &table, const QString &library)
{
    return library == kProgram ? kProgram : table.folderOf(library);
}

// A file in no layer gives one violation and its includes go unchecked. The outside-library rules
// apply to every include, <> ones included. The layer rule applies only to quoted includes from
// src, and a quoted header in no layer passes.
QStringList violationsIn(const LayerTable &table, const QString &file, const QList<Include> &includes)
{
    QStringList violations;
    const auto own = libraryOfFile(table, file);
    if (!own)
        return {QStringLiteral("%1: in no layer").arg(file)};
    const QString ownFolder = folderName(table, *own);
    for (const Include &include : includes) {
        const QString where = QStringLiteral("%1:%2 includes %3").arg(file).arg(include.line).arg(include.header);
        for (const LibraryRule &rule : libraryRules())
            if (rule.header.match(include.header).hasMatch() && ownFolder != rule.onlyFolder)
                violations << QStringLiteral("%1: %2 belongs to %3 only").arg(where, rule.what, rule.onlyFolder);
        if (!include.quoted || *own == kProgram)
            continue;
        const auto target = table.libraryOf(include.header);
        if (target && !table.mayUse(*own, *target))
            violations << QStringLiteral("%1: %2 is not below %3").arg(where, table.folderOf(*target), ownFolder);
    }
    return violations;
}

// A table of the same shape as src/CMakeLists.txt: the rules read from it catch a wrong include.
TEST(LayerTable, CatchesAWrongInclude)
{
    // Shaped like src/CMakeLists.txt: lib_high to lib_engine to lib_sip to lib_low through PUBLIC,
    // with lib_sip declaring linphone only as PRIVATE.
    const LayerTable table(parseLayers(QStringLiteral(R"(
softphone_layer(lib_low FOLDERS low
  PUBLIC Qt6::Core)  # a comment (with parentheses) is no part of the call
softphone_layer(lib_sip FOLDERS engine/sip
  PUBLIC lib_low
  PRIVATE linphone)
softphone_layer(lib_engine FOLDERS engine EXCLUDE engine/sip
  PUBLIC lib_sip)
softphone_layer(lib_high FOLDERS high
  PUBLIC lib_engine Qt6::Widgets)
)")));
    struct Case {
        const char *name;
        QString file;
        QString include;
        bool allowed;
    };
    // Trace of "the layer above, by the longer folder": src/engine/sip/A.cpp belongs to lib_sip,
    // and engine/B.h belongs to lib_engine. lib_sip reaches only itself and lib_low, so the
    // include is a violation. "a file in no layer" fails on its own path, whatever it includes.
    const Case cases[] = {
        {"its own layer", "src/engine/A.cpp", R"(#include "engine/calls/B.h")", true},
        {"the layer below", "src/engine/A.cpp", R"(#include "engine/sip/B.h")", true},
        {"a layer two below", "src/high/A.cpp", R"(#include "engine/sip/B.h")", true},
        {"a higher layer", "src/low/A.cpp", R"(#include "high/B.h")", false},
        {"the layer above, by the longer folder", "src/engine/sip/A.cpp", R"(#include "engine/B.h")", false},
        {"the SIP stack in its own layer", "src/engine/sip/A.cpp", "#include <linphone++/linphone.hh>", true},
        {"the SIP stack elsewhere", "src/engine/A.cpp", "#include <linphone++/linphone.hh>", false},
        {"a file in no layer", "src/nowhere/A.cpp", "#include <QString>", false},
        {"the program", "app/main.cpp", R"(#include "high/B.h")", true},
        {"an outside header", "src/low/A.cpp", "#include <QString>", true},
    };
    for (const Case &c : cases) {
        const QStringList violations = violationsIn(table, c.file, includesIn(c.include));
        EXPECT_EQ(violations.isEmpty(), c.allowed) << c.name << ": " << violations.join('\n').toStdString();
    }
}

TEST(LayerTable, EveryIncludeIsOfItsOwnOrALowerLayer)
{
    const LayerTable &table = buildTable();
    // Guards against a pass with nothing checked when no layer was read.
    ASSERT_FALSE(table.isEmpty()) << "no softphone_layer(...) read from src/CMakeLists.txt";
    const QStringList files = programFiles();
    ASSERT_FALSE(files.isEmpty()) << SOURCE_ROOT;
    QStringList violations;
    for (const QString &file : files)
        violations << violationsIn(table, file, includesOf(sourcePath(file)));
    EXPECT_TRUE(violations.isEmpty()) << violations.join('\n').toStdString();
}

// The window assembly sits on top of every screen: it may use the interface layers, and they may
// not use it; the core's assembly stays below them.
TEST(LayerTable, TheWindowAssemblyIsAboveTheScreens)
{
    const LayerTable &table = buildTable();
    const auto windows = table.libraryOf(QStringLiteral("ui/assembly/WindowAssembly.h"));
    ASSERT_TRUE(windows.has_value()) << "ui/assembly is in no layer";
    for (const char *screenFile : {"ui/AppDelegate.h", "stats/MRXStatisticsWindowFactory.h"}) {
        const auto screens = table.libraryOf(QLatin1String(screenFile));
        ASSERT_TRUE(screens.has_value()) << screenFile;
        EXPECT_TRUE(table.mayUse(*windows, *screens)) << screenFile;
        EXPECT_FALSE(table.mayUse(*screens, *windows)) << screenFile;
    }
    // Also holds when the core assembly header is in no layer.
    EXPECT_NE(table.libraryOf(QStringLiteral("assembly/CoreAssembly.h")), windows);
}

// The assemblies are included only from above them: a screen builds nothing of its own and reaches
// no other screen through an assembly. The core's is included by the window assembly and the
// program, the window assembly's by its own files and the program (tests, not read here, include
// both).
struct AssemblyRule {
    const char *what;
    QRegularExpression header;
    // Matched as prefixes of the root-relative file path, so "app/" covers every file of the
    // program.
    QStringList includedFrom; // folders below the root
};

const std::vector<AssemblyRule> &assemblyRules()
{
    // The core rule names a single header; the window rule covers every header under ui/assembly/.
    static const std::vector<AssemblyRule> rules{
        {"the core assembly", QRegularExpression(R"(^assembly/CoreAssembly\.h$)"), {"src/ui/assembly/", "app/"}},
        {"the window assembly", QRegularExpression("^ui/assembly/"), {"src/ui/assembly/", "app/"}},
    };
    return rules;
}

QStringList assemblyViolationsIn(const QString &file, const QList<Include> &includes)
{
    QStringList violations;
    for (const Include &include : includes) {
        // Compares the file and the header up to their first dot. Example:
        // src/assembly/CoreAssembly.cpp and assembly/CoreAssembly.h both give
        // "src/assembly/CoreAssembly", so that include is exempt. src/ui/CoreAssembly.cpp gives
        // "src/ui/CoreAssembly" and is checked.
        const bool ownHeader
            = file.section(QLatin1Char('.'), 0, 0) == "src/" + include.header.section(QLatin1Char('.'), 0, 0);
        if (!include.quoted || ownHeader)
            continue;
        for (const AssemblyRule &rule : assemblyRules()) {
            const bool allowed = std::any_of(rule.includedFrom.begin(), rule.includedFrom.end(),
                                             [&](const QString &folder) { return file.startsWith(folder); });
            if (rule.header.match(include.header).hasMatch() && !allowed)
                violations << QStringLiteral("%1:%2 includes %3: %4 is included only by %5")
                                  .arg(file)
                                  .arg(include.line)
                                  .arg(include.header, rule.what, rule.includedFrom.join(QStringLiteral(", ")));
        }
    }
    return violations;
}

TEST(LayerTable, CatchesAScreenIncludingAnAssembly)
{
    struct Case {
        const char *name;
        QString file;
        QString include;
        bool allowed;
    };
    // assembly/RootScreenRole.h is allowed: it lies under assembly/ but is not the one header the
    // core rule names.
    const Case cases[] = {
        {"a screen, the window assembly", "src/ui/main/A.cpp", R"(#include "ui/assembly/WindowAssembly.h")", false},
        {"a screen, a part the window assembly builds", "src/stats/A.cpp",
         R"(#include "ui/assembly/CallWindowParts.h")", false},
        {"a screen, the core assembly", "src/ui/calls/A.cpp", R"(#include "assembly/CoreAssembly.h")", false},
        {"a screen, an object the core assembly makes", "src/ui/A.cpp", R"(#include "assembly/RootScreenRole.h")",
         true},
        {"the window assembly, the core assembly", "src/ui/assembly/A.cpp", R"(#include "assembly/CoreAssembly.h")",
         true},
        {"the window assembly, its own parts", "src/ui/assembly/A.cpp", R"(#include "ui/assembly/MainTabs.h")", true},
        {"the core assembly, its own header", "src/assembly/CoreAssembly.cpp", R"(#include "assembly/CoreAssembly.h")",
         true},
        {"a screen named like the core assembly", "src/ui/CoreAssembly.cpp", R"(#include "assembly/CoreAssembly.h")",
         false},
        {"the program, both", "app/main.cpp",
         "#include \"assembly/CoreAssembly.h\"\n#include \"ui/assembly/WindowAssembly.h\"", true},
    };
    for (const Case &c : cases) {
        const QStringList violations = assemblyViolationsIn(c.file, includesIn(c.include));
        EXPECT_EQ(violations.isEmpty(), c.allowed) << c.name << ": " << violations.join('\n').toStdString();
    }
}

TEST(LayerTable, OnlyTheProgramAndTheWindowAssemblyIncludeAnAssembly)
{
    QStringList violations;
    for (const QString &file : programFiles())
        violations << assemblyViolationsIn(file, includesOf(sourcePath(file)));
    EXPECT_TRUE(violations.isEmpty()) << violations.join('\n').toStdString();
}

// An engine/sip header that brings in the SIP stack, directly or through other engine/sip headers.
bool bringsInTheSipStack(const QString &header, QStringList &seen)
{
    // seen stops include cycles and repeat visits within one search; a header already visited adds
    // nothing new.
    if (seen.contains(header))
        return false;
    seen << header;
    for (const Include &include : includesOf(sourcePath("src/" + header))) {
        // The first library rule is the SIP stack's, so any include matching it ends the search.
        if (libraryRules().front().header.match(include.header).hasMatch())
            return true;
        // Recursion follows only quoted engine/sip headers; headers of other layers are not
        // opened.
        if (include.quoted && include.header.startsWith("engine/sip/") && bringsInTheSipStack(include.header, seen))
            return true;
    }
    return false;
}

TEST(LayerTable, SipLayerHeadersUsedAboveItKeepTheSipStackOut)
{
    QStringList violations;
    for (const QString &file : programFiles()) {
        // engine/sip's own files may include the stack directly.
        if (file.startsWith("src/engine/sip/"))
            continue;
        for (const Include &include : includesOf(sourcePath(file))) {
            // A fresh seen list for each include makes each include get its own full search and
            // its own report.
            QStringList seen;
            if (include.quoted && include.header.startsWith("engine/sip/") && bringsInTheSipStack(include.header, seen))
                violations << QStringLiteral("%1:%2 includes %3, which includes the SIP stack")
                                  .arg(file)
                                  .arg(include.line)
                                  .arg(include.header);
        }
    }
    EXPECT_TRUE(violations.isEmpty()) << violations.join('\n').toStdString();
}

} // namespace
