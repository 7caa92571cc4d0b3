/*
 * Reads the notification events that C++ sources post and observe, and checks them against the
 * events table of docs/roads.md. read first gathers every string constant from all files. Then,
 * file by file, it cuts the text into functions, finds calls of post and addObserver on the
 * centre, and resolves the argument that names the event into a post, an observation or an
 * unreadable note. Observations are resolved last, because a loop variable is matched against the
 * set of posted events. rows parses the table, and staleness compares the rows with the uses and
 * the named test files and lists every disagreement.
 */
#include "EventTable.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace EventTable {
namespace {

// Used only to name the map in messages; rows receives the map's lines from its caller.
const QString kMap = QStringLiteral("docs/roads.md");

struct Function {
    QString name; // as written before its "(": "Class::method" or "function"
    QString header; // the lines above its body, joined
    int firstLine; // the line of its "{"
    QString body; // from "{" to "}"
};

// A body runs from a line that is exactly "{" to the next line that is exactly "}". The header is
// the run of lines just above it, walked upward until a blank line, a statement end, a brace, a
// comment or a preprocessor line. For "QList<Function> functionsIn(const QString &text)" the name
// is "functionsIn": the first identifier directly followed by "(", since QList and Function are
// followed by "<" and ">".
QList<Function> functionsIn(const QString &text)
{
    static const QRegularExpression nameBeforeParenthesis(QStringLiteral(R"re(([A-Za-z_~][A-Za-z0-9_:~]*)\s*\()re"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QList<Function> functions;
    for (qsizetype open = 0; open < lines.size(); ++open) {
        if (lines[open] != QLatin1String("{"))
            continue;
        QStringList header;
        for (qsizetype above = open - 1; above >= 0; --above) {
            const QString line = lines[above].trimmed();
            if (line.isEmpty() || line.endsWith(QLatin1Char(';')) || line.endsWith(QLatin1Char('}'))
                || line.endsWith(QLatin1Char('{')) || line.startsWith(QLatin1String("//"))
                || line.startsWith(QLatin1Char('#')))
                break;
            header.prepend(line);
        }
        // With no closing line, close reaches lines.size() and the body runs to the end of the
        // text.
        qsizetype close = open + 1;
        while (close < lines.size() && lines[close] != QLatin1String("}"))
            ++close;
        const QString joined = header.join(QLatin1Char(' '));
        // firstLine is 1-based, the line number an editor shows.
        functions.append({nameBeforeParenthesis.match(joined).captured(1), joined, int(open) + 1,
                          lines.mid(open, close - open + 1).join(QLatin1Char('\n'))});
        // The scan resumes after the closing line, so no line inside a body is taken as the "{" of
        // another function.
        open = close;
    }
    return functions;
}

// Where a literal that starts at "from" ends (its closing quote).
qsizetype endOfLiteral(const QString &text, qsizetype from)
{
    // A backslash skips the character after it, so an escaped quote does not end the literal; an
    // unterminated literal ends at the last character.
    const QChar quote = text[from];
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\'))
            ++i;
        else if (text[i] == quote)
            return i;
    }
    return text.size() - 1;
}

// The arguments of the call whose "(" is at "open", split at its top-level commas.
QStringList argumentsAt(const QString &text, qsizetype open)
{
    // Literals are copied whole, so commas and brackets inside them are ignored. Opening brackets
    // deepen the nesting, and the first closing bracket at depth 0 ends the call. For post(kA,
    // f(x, y)) this gives "kA" and "f(x, y)"; an empty call gives one empty argument.
    QStringList arguments;
    QString current;
    int depth = 0;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = endOfLiteral(text, i);
            current += text.mid(i, end - i + 1);
            i = end;
            continue;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            if (depth == 0)
                break;
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            arguments << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    arguments << current.trimmed();
    return arguments;
}

// The string constants that can name an event: kName = "..." and fooNotificationName().
using Constants = QHash<QString, QSet<QString>>;

// Values are merged across all files, so a name defined with different values in two files ends up
// with several values and is reported rather than guessed.
Constants constantsIn(const QList<SourceFile> &files)
{
    // Matches kName = "...", also with [] and with a QStringLiteral( or QLatin1String( wrapper;
    // the value captured is the text between the quotes.
    static const QRegularExpression constant(
        QStringLiteral(R"re(\b(k[A-Z]\w*)\s*(?:\[\])?\s*=\s*(?:QStringLiteral\(|QLatin1String\()?"([^"]*)")re"));
    static const QRegularExpression nameFunction(
        QStringLiteral(R"re(\b(\w*NotificationName)\(\)\s*\{\s*return\s+QStringLiteral\("([^"]*)"\);)re"));
    Constants constants;
    for (const SourceFile &file : files)
        for (const QRegularExpression *pattern : {&constant, &nameFunction})
            for (const QRegularExpressionMatch &match : pattern->globalMatch(file.text))
                constants[match.captured(1)].insert(match.captured(2));
    return constants;
}

// events may hold a name more than once; problems holds the identifiers that did not resolve to a
// single value.
struct Naming {
    QStringList events;
    QStringList problems;
};

// Every string literal in the text is an event name, with its escapes as written. Every k-constant
// or ...NotificationName identifier must map to exactly one value: none gives "is no string
// constant", and more than one gives "has several values", both recorded as problems.
Naming namesIn(const QString &text, const Constants &constants)
{
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression named(QStringLiteral(R"re(\b(k[A-Z]\w*|\w*NotificationName)\b)re"));
    Naming naming;
    for (const QRegularExpressionMatch &match : literal.globalMatch(text))
        naming.events << match.captured(1);
    for (const QRegularExpressionMatch &match : named.globalMatch(text)) {
        const QSet<QString> values = constants.value(match.captured(1));
        if (values.size() == 1)
            naming.events << *values.begin();
        else
            naming.problems << QStringLiteral("%1 %2").arg(match.captured(1),
                                                           values.isEmpty() ? QStringLiteral("is no string constant")
                                                                            : QStringLiteral("has several values"));
    }
    return naming;
}

bool isIdentifier(const QString &text)
{
    // The whole text must be one identifier, so a call such as a.b() or a literal does not count.
    static const QRegularExpression identifier(QStringLiteral(R"re(^[A-Za-z_]\w*$)re"));
    return identifier.match(text).hasMatch();
}

// A function that hands its own QString parameter on to a post posts whatever it is given.
bool isQStringParameter(const QString &argument, const Function &function)
{
    // The argument is escaped before it goes into the pattern, and the header must contain "const
    // QString &" followed by it as a whole word.
    return isIdentifier(argument)
        && function.header.contains(
            QRegularExpression(QStringLiteral(R"re(const QString &%1\b)re").arg(QRegularExpression::escape(argument))));
}

QString shortName(const QString &name)
{
    // "Class::method" gives "method"; a name without "::" is returned whole.
    return name.section(QStringLiteral("::"), -1);
}

// Calls of post and addObserver on the centre, directly or through a reference the file takes to it.
QRegularExpression centreCallsIn(const QString &text)
{
    static const QRegularExpression reference(
        QStringLiteral(R"re(&\s*(\w+)\s*=\s*NotificationCenter::defaultCenter\(\))re"));
    // The receivers are defaultCenter() and every name the file binds with & name =
    // NotificationCenter::defaultCenter(). Those names are collected from the whole file and then
    // matched in all its functions. Group 1 captures post or addObserver, and the match ends just
    // after the "(".
    QStringList receivers{QStringLiteral(R"re(defaultCenter\(\))re")};
    for (const QRegularExpressionMatch &match : reference.globalMatch(text))
        receivers << QStringLiteral(R"re(\b%1)re").arg(match.captured(1));
    return QRegularExpression(QStringLiteral(R"re((?:%1)\s*\.\s*(post|addObserver)\s*\()re").arg(receivers.join('|')));
}

struct Call {
    QString argument; // the one naming the event
    QString function; // path:Function
    QString place; // path:line
};

QString placeOf(const SourceFile &file, const Function &function, qsizetype position)
{
    return QStringLiteral("%1:%2").arg(file.path).arg(function.firstLine + function.body.left(position).count('\n'));
}

void addPost(Uses &uses, const Call &call, const Constants &constants)
{
    const Naming naming = namesIn(call.argument, constants);
    // One problem makes the whole call unreadable, even if other names in it resolved; otherwise
    // each event named gives its own post, so two literals give two posts.
    if (naming.events.isEmpty() || !naming.problems.isEmpty()) {
        uses.unreadable << QStringLiteral("%1: cannot tell which event `%2` posts (%3)")
                               .arg(call.place, call.argument, naming.problems.join(QStringLiteral(", ")));
        return;
    }
    for (const QString &event : naming.events)
        uses.posts.append({event, call.function, call.place});
}

} // namespace

Uses read(const QList<SourceFile> &files)
{
    // Constants come from all files first, because a file may use a constant that another file
    // defines.
    const Constants constants = constantsIn(files);
    Uses uses;
    // Observations wait until every post is known, because a loop variable is resolved against the
    // posted events.
    QList<std::pair<Call, QString>> observations; // with the body of the function they are in
    for (const SourceFile &file : files) {
        const QRegularExpression centreCalls = centreCallsIn(file.text);
        const QList<Function> functions = functionsIn(file.text);
        // Short names of functions that forward their own QString parameter to post; such a
        // function is not counted as a post itself.
        QStringList helpers;
        for (const Function &function : functions) {
            for (const QRegularExpressionMatch &match : centreCalls.globalMatch(function.body)) {
                // capturedEnd() - 1 is the position of the call's "(".
                const QStringList arguments = argumentsAt(function.body, match.capturedEnd() - 1);
                const bool observes = match.captured(1) == QLatin1String("addObserver");
                // addObserver names its event in the second argument and post in the first;
                // arguments.value gives an empty string when that argument is missing.
                const Call call{arguments.value(observes ? 1 : 0), file.path + QLatin1Char(':') + function.name,
                                placeOf(file, function, match.capturedStart())};
                if (observes)
                    observations.append({call, function.body});
                else if (isQStringParameter(call.argument, function))
                    helpers << shortName(function.name);
                else
                    addPost(uses, call, constants);
            }
        }
        // Each call of a helper by its short name, in another function of the same file, is a post
        // whose event is that call's first argument; calls inside the helper itself are skipped.
        for (const QString &helper : helpers) {
            const QRegularExpression helperCall(QStringLiteral(R"re(\b%1\s*\()re").arg(helper));
            for (const Function &function : functions) {
                if (shortName(function.name) == helper)
                    continue;
                for (const QRegularExpressionMatch &match : helperCall.globalMatch(function.body))
                    addPost(uses,
                            {argumentsAt(function.body, match.capturedEnd() - 1).value(0),
                             file.path + QLatin1Char(':') + function.name,
                             placeOf(file, function, match.capturedStart())},
                            constants);
            }
        }
    }
    // Every event posted anywhere, across all files.
    QSet<QString> posted;
    for (const Use &post : uses.posts)
        posted << post.event;
    for (const auto &[call, body] : observations) {
        Naming naming = namesIn(call.argument, constants);
        // Only a bare identifier that is neither a literal nor a constant-like name is taken as a
        // loop variable; observing name in a loop over {kA, kB} then gives whichever values of kA
        // and kB are posted somewhere.
        if (naming.events.isEmpty() && naming.problems.isEmpty() && isIdentifier(call.argument)) {
            // A loop variable: the function observes the posted events it mentions.
            for (const QString &event : namesIn(body, constants).events)
                if (posted.contains(event))
                    naming.events << event;
        }
        // As with posts, any problem or the lack of any event makes the observation unreadable.
        if (naming.events.isEmpty() || !naming.problems.isEmpty()) {
            uses.unreadable << QStringLiteral("%1: cannot tell which event `%2` observes (%3)")
                                   .arg(call.place, call.argument, naming.problems.join(QStringLiteral(", ")));
            continue;
        }
        for (const QString &event : naming.events)
            uses.observations.append({event, call.function, call.place});
    }
    return uses;
}

// Rows start after the first line beginning "|---", so the header row above it is skipped. The
// first later line not starting with "|" ends the scan, so only the first table is read.
QList<Row> rows(const QList<MapLine> &lines, QStringList *problems)
{
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    const auto allQuoted = [](const QString &cell) {
        QStringList found;
        for (const QRegularExpressionMatch &match : quoted.globalMatch(cell))
            found << match.captured(1);
        return found;
    };
    QList<Row> found;
    bool inTable = false;
    for (const MapLine &line : lines) {
        if (!line.text.startsWith(QLatin1Char('|'))) {
            if (inTable)
                break;
            continue;
        }
        if (line.text.startsWith(QLatin1String("|---"))) {
            inTable = true;
            continue;
        }
        if (!inTable)
            continue;
        // Splitting at "|" leaves cell 0 empty before the leading bar, so cells 1 to 4 are the
        // event, its posters, its observers and its tests; missing cells read as empty.
        const QStringList cells = line.text.split(QLatin1Char('|'));
        // The event is the first backticked text of its cell, while posters and observers take
        // every backticked text of theirs.
        Row row{line.number,
                quoted.match(cells.value(1)).captured(1),
                allQuoted(cells.value(2)),
                allQuoted(cells.value(3)),
                {}};
        if (row.event.isEmpty()) {
            *problems << QStringLiteral("%1:%2: a row of the events table names no event in backticks")
                             .arg(kMap)
                             .arg(line.number);
            continue;
        }
        // Only backticked names under tests/ count as tests.
        for (const QString &name : allQuoted(cells.value(4)))
            if (name.startsWith(QLatin1String("tests/")))
                row.tests << name;
        found << row;
    }
    return found;
}

// Messages about a row start with the map path and the row's line; messages about code start with
// the place in the sources.
QStringList staleness(const QList<Row> &rows, const Uses &uses, const std::function<QString(const QString &)> &readFile)
{
    const auto at = [](const Row &row) { return QStringLiteral("%1:%2: ").arg(kMap).arg(row.line); };
    const auto has = [](const QList<Use> &list, const QString &event, const QString &function) {
        return std::any_of(list.begin(), list.end(),
                           [&](const Use &use) { return use.event == event && use.function == function; });
    };
    QStringList stale;
    QHash<QString, const Row *> rowOf;
    // A repeated event is reported, and rowOf keeps its last row; the pointers stay valid because
    // rows is not changed during the call.
    for (const Row &row : rows) {
        if (rowOf.contains(row.event))
            stale << at(row) + QStringLiteral("`%1` has a row already").arg(row.event);
        rowOf.insert(row.event, &row);
    }
    for (const Use &post : uses.posts) {
        const Row *row = rowOf.value(post.event);
        // A post of an event with no row is reported at its place in the sources; a row that does
        // not list the posting function is reported at the row.
        if (!row)
            stale << QStringLiteral("%1: `%2` is posted by `%3` but has no row in %4")
                         .arg(post.place, post.event, post.function, kMap);
        else if (!row->posters.contains(post.function))
            stale << at(*row)
                    + QStringLiteral("`%1` is also posted by `%2` (%3)").arg(post.event, post.function, post.place);
    }
    const auto posted = [&](const QString &event) {
        return std::any_of(uses.posts.begin(), uses.posts.end(), [&](const Use &post) { return post.event == event; });
    };
    // A test names the event as a literal and posts or observes.
    const auto aTestDoes = [&](const Row &row, const QString &call) {
        // A test counts when its text holds both the call text and the event as a double-quoted
        // literal; a test that readFile cannot find reads as empty and never counts.
        return std::any_of(row.tests.begin(), row.tests.end(), [&](const QString &test) {
            const QString text = readFile(test);
            return text.contains(call) && text.contains(u'"' + row.event + u'"');
        });
    };
    for (const Use &observation : uses.observations) {
        const Row *row = rowOf.value(observation.event);
        // An observed event with no row is reported only when nothing posts it, since a posted
        // event without a row was already reported in the loop over posts.
        if (row && !row->observers.contains(observation.function))
            stale << at(*row)
                    + QStringLiteral("`%1` is also observed by `%2` (%3)")
                          .arg(observation.event, observation.function, observation.place);
        else if (!row && !posted(observation.event))
            stale << QStringLiteral("%1: `%2` is observed by `%3` but has no row in %4")
                         .arg(observation.place, observation.event, observation.function, kMap);
    }
    for (const Row &row : rows) {
        // A row whose event nobody posts, in code or in a named test, gets one message and no
        // further checks, so its posters and observers are not reported one by one.
        if (!posted(row.event) && !aTestDoes(row, QStringLiteral(".post("))) {
            stale << at(row)
                    + QStringLiteral("nobody posts `%1` (renamed or removed?): remove what observes it, or, for an "
                                     "entry point kept for others, name the test under tests/ that posts it")
                          .arg(row.event);
            continue;
        }
        for (const QString &poster : row.posters)
            if (!has(uses.posts, row.event, poster))
                stale << at(row) + QStringLiteral("`%1` does not post `%2` (moved or renamed?)").arg(poster, row.event);
        for (const QString &observer : row.observers)
            if (!has(uses.observations, row.event, observer))
                stale << at(row)
                        + QStringLiteral("`%1` does not observe `%2` (moved or renamed?)").arg(observer, row.event);
        // A row with no observers is still fine when one of its tests calls addObserver and names
        // its event.
        if (row.observers.isEmpty() && !aTestDoes(row, QStringLiteral("addObserver(")))
            stale << at(row)
                    + QStringLiteral("nothing in the program observes `%1`: remove the post, or name the test under "
                                     "tests/ that observes it")
                          .arg(row.event);
    }
    // Unreadable calls come last, and removeDuplicates keeps only the first copy of each message.
    stale << uses.unreadable;
    stale.removeDuplicates();
    return stale;
}

} // namespace EventTable
