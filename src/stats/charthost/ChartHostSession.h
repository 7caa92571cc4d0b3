#pragma once

#include "stats/charts/ChartHostLineReader.h"

#include <QObject>
#include <QSocketNotifier>

struct ChartHostMessage;
class ChartPage;

// The chart host's side of its pipes: calls read from standard input run on the page, their
// results and the page's news are written as lines to the program. The end of the input ends the
// host; so does a page that failed, once it has said so.
class ChartHostSession : public QObject {
    Q_OBJECT
public:
    // Writes to output, a file descriptor of its own.
    ChartHostSession(ChartPage &page, int output, QObject *parent = nullptr);

    void announceWindow(qint64 windowId);

private:
    void readInput();
    void run(const ChartHostMessage &call);
    void send(const ChartHostMessage &message);

    ChartPage &page_;
    int output_;
    QSocketNotifier input_;
    ChartHostLineReader lines_;
};
