#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One line of docs/roads.md, numbered from 1.
struct MapLine {
    int number;
    QString text;
};

// The notification-centre events as the sources post and observe them, and the table of
// docs/roads.md that must say the same.
//
// The sources are read as clang-format writes them: a function's body runs from a line that is "{"
// to the next line that is "}", and its name is the one before the first "(" of the lines above.
// A post is a call of post(...) on NotificationCenter::defaultCenter() or on a reference a file
// takes to it, or a call of a function that hands its own QString parameter on to one. An event is
// named by a string literal, by a constant kName = "..." (QStringLiteral or not), or by a function
// fooNotificationName() that returns a literal; anything else is reported as unreadable. An
// observation names its event in addObserver's second argument, or, where that is a loop variable,
// by the posted events the function mentions.
namespace EventTable {

struct SourceFile {
    QString path; // below the root: "src/..." or "app/..."
    QString text;
};

// One post or observation: the event, the function as the map writes it ("path:Function"), and
// where in the sources it is.
struct Use {
    QString event;
    QString function;
    QString place;
};

struct Uses {
    QList<Use> posts;
    QList<Use> observations;
    QStringList unreadable;
};

Uses read(const QList<SourceFile> &files);

struct Row {
    int line;
    QString event;
    QStringList posters;
    QStringList observers;
    QStringList tests; // the paths under tests/ the row names
};

// The rows of the table among these lines (the lines after its "|---" one); a row that names no
// event in backticks is a problem.
QList<Row> rows(const QList<MapLine> &lines, QStringList *problems);

// What the table no longer says right, each naming the line of the map or the place in the
// sources. Every posted event has a row, and so has an observed one that nothing in the program
// posts: an entry point kept for others, whose row names a test that posts it. readFile gives a
// file below the root (a test a row names), empty when there is none.
QStringList staleness(const QList<Row> &rows, const Uses &uses,
                      const std::function<QString(const QString &)> &readFile);

} // namespace EventTable
