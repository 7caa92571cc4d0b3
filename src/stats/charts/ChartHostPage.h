#pragma once

#include "stats/charts/ChartHostLineReader.h"
#include "stats/charts/ChartPage.h"
#include "stats/charts/LinesPerSecondLimit.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <chrono>

struct ChartHostMessage;
class QProcess;
class QVBoxLayout;

// The chart page shown by the chart host, a helper program of ours that runs the web engine in a
// process of its own; the page's window is embedded in the view. Closing the page ends the host,
// and with it all the engine's processes and memory. Everything goes by signals: the GUI thread
// never waits for the host.
class ChartHostPage : public QObject, public ChartPage {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kExitGrace{2000};
    // Lines a second besides the answers to the page's calls (its window, its load, anything
    // garbled): far more than a working host writes, few enough for the window and the log.
    static constexpr int kMostOtherLinesASecond = 50;

    // Starts the host program at once; a host that has not ended within the grace period after
    // the page goes is killed.
    ChartHostPage(const QString &hostProgram, QWidget *parent, std::chrono::milliseconds exitGrace = kExitGrace);
    ~ChartHostPage() override;

    QWidget *view() const override;
    void setLoadHandler(LoadHandler handler) override;
    void runFunction(const QString &function, const QJsonArray &arguments, ResultHandler done) override;

    // The host's process id while it runs, else 0.
    qint64 hostProcessId() const;

private:
    void readHost();
    void handle(const ChartHostMessage &message);
    void embed(qint64 windowId);
    void fail(const QString &why);

    QPointer<QWidget> view_;
    QVBoxLayout *layout_;
    // Deletes itself once ended.
    QPointer<QProcess> host_;
    std::chrono::milliseconds exitGrace_;
    ChartHostLineReader lines_;
    LinesPerSecondLimit otherLines_{kMostOtherLinesASecond};
    LoadHandler loadHandler_;
    bool embedded_ = false;
    qint64 nextCall_ = 1;
    QHash<qint64, ResultHandler> waiting_;
};
