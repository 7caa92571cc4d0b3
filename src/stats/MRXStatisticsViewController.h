#pragma once

#include "stats/StatisticsTiming.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

class ChartPage;
class ChartPageModule;
class ChartScriptBridge;
class MRXCallStatistics;
class MRXStatisticsViewManager;
class MRXVoIPCallManager;
class QLabel;
class QTableWidget;
class QVBoxLayout;

// The statistics window's content: the current call's sent and received figures side by
// side, its receive loss and jitter as text, and both plotted on a line chart that moves
// with every sample. The figures are text to read, nothing in them is selected or editable; until
// the first sample the chart's place says what the window waits for.
class MRXStatisticsViewController : public QWidget {
    Q_OBJECT
public:
    static inline const QString kPlaceholder = QStringLiteral("--");
    static constexpr QSize kChartContainerSize{550, 220};

    // Neither the calls nor the module is owned; both outlive the window.
    MRXStatisticsViewController(const MRXVoIPCallManager &calls, ChartPageModule &chartModule,
                                StatisticsTiming timing = {}, QWidget *parent = nullptr);
    ~MRXStatisticsViewController() override;

    // A fresh chart on a fresh page, then the sampling: the first sample after 2 s, then every 5 s.
    void initiateGraphView();
    // Stops the sampling and lets the page go.
    void stopGraphView();

    QTableWidget *statsTableView() const { return statsTableView_; }
    QLabel *rxPacketLossTF() const { return rxPacketLossTF_; }
    QLabel *rxJitterTF() const { return rxJitterTF_; }
    QWidget *graphContainerView() const { return graphContainerView_; }
    // Null while the window is closed.
    ChartScriptBridge *chartBridge() const { return bridge_.get(); }
    const MRXStatisticsViewManager *viewManager() const { return viewManager_.get(); }
    bool isSampling() const { return sampleTimer_.isActive() || firstSampleTimer_.isActive(); }

signals:
    // After every sample taken, for whoever watches the window.
    void samplePlotted();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildTable();
    void showChartPage(std::unique_ptr<ChartPage> page);
    // In place of a chart that cannot be drawn; the figures go on.
    void showChartUnavailable();
    // The chart in view once it has a sample to show, the notice before.
    void showChartOnceSampled();
    void startPlotting();
    void showValues(const MRXCallStatistics *statistics);
    void reloadTable();

    const MRXVoIPCallManager &calls_;
    ChartPageModule &chartModule_;
    StatisticsTiming timing_;

    QTableWidget *statsTableView_;
    QLabel *rxPacketLossTF_;
    QLabel *rxJitterTF_;
    QWidget *graphContainerView_;
    QVBoxLayout *graphLayout_;
    // In the chart's place while there is no chart to see: the wait for the first sample, no
    // figures to show, or a chart that cannot be shown.
    QLabel *chartNotice_;
    int samplesPlotted_ = 0;
    bool chartFailed_ = false;

    QStringList rowTitles_;
    QStringList txValues_;
    QStringList rxValues_;

    std::unique_ptr<ChartPage> page_;
    std::unique_ptr<ChartScriptBridge> bridge_;
    std::unique_ptr<MRXStatisticsViewManager> viewManager_;
    // Counts the openings and closings, so a page that comes after its window closed is let go.
    quint64 opening_ = 0;
    QTimer chartTimer_;
    QTimer firstSampleTimer_;
    QTimer sampleTimer_;
};
