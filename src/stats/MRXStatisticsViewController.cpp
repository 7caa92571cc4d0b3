#include "stats/MRXStatisticsViewController.h"

#include "base/Log.h"
#include "base/StringTable.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "stats/MRXStatisticsViewManager.h"
#include "stats/charts/ChartPageModule.h"
#include "stats/charts/ChartScriptBridge.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

enum Column { NameColumn, TxColumn, RxColumn };

const QStringList kCellIdentifiers
    = {QStringLiteral("NameCellId"), QStringLiteral("TxCellId"), QStringLiteral("RxCellId")};

// Truncated towards zero as the chart plots it; a value that is no number plots as 0.
int truncated(float value)
{
    if (!std::isfinite(value))
        return 0;
    const double clamped = std::clamp(static_cast<double>(value), static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(clamped);
}

// A figure as text: reached with Tab, selectable to copy, never edited. Its text is the name a
// screen reader reads, so it changes with the figure; the description says what the figure is.
QLabel *valueField(const QString &objectName, const QString &caption)
{
    auto *field = new QLabel(MRXStatisticsViewController::kPlaceholder);
    field->setObjectName(objectName);
    field->setAccessibleDescription(caption);
    field->setTextFormat(Qt::PlainText);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    field->setFocusPolicy(Qt::TabFocus);
    return field;
}

} // namespace

MRXStatisticsViewController::MRXStatisticsViewController(const MRXVoIPCallManager &calls, ChartPageModule &chartModule,
                                                         StatisticsTiming timing, QWidget *parent)
    : QWidget(parent)
    , calls_(calls)
    , chartModule_(chartModule)
    , timing_(timing)
    , statsTableView_(new QTableWidget(this))
    , rxPacketLossTF_(valueField(QStringLiteral("rxPacketLossTF"), StringTable::text(QStringLiteral("stats_rx_loss"))))
    , rxJitterTF_(valueField(QStringLiteral("rxJitterTF"), StringTable::text(QStringLiteral("stats_rx_jitter"))))
    , graphContainerView_(new QWidget(this))
    , graphLayout_(new QVBoxLayout(graphContainerView_))
    , chartNotice_(new QLabel(graphContainerView_))
    , rowTitles_({QStringLiteral("Packets"), QStringLiteral("Lost"), QStringLiteral("Discarded"),
                  QStringLiteral("Jitter"), QStringLiteral("Codec")})
{
    setObjectName(QStringLiteral("MRXStatisticsViewController"));
    setWindowTitle(StringTable::text(QStringLiteral("stats_window_title")));
    setAccessibleName(windowTitle());
    // The window itself takes the focus when it opens, so no figure looks chosen; Tab goes on to them.
    setFocusPolicy(Qt::StrongFocus);
    // Escape closes the window, as it closes a dialog.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    buildTable();

    graphContainerView_->setObjectName(QStringLiteral("graphContainerView"));
    graphContainerView_->setAccessibleName(StringTable::text(QStringLiteral("stats_chart")));
    graphContainerView_->setFixedSize(kChartContainerSize);
    graphLayout_->setContentsMargins(0, 0, 0, 0);
    chartNotice_->setObjectName(QStringLiteral("chartNotice"));
    chartNotice_->setAlignment(Qt::AlignCenter);
    chartNotice_->setWordWrap(true);
    chartNotice_->setTextFormat(Qt::PlainText);
    chartNotice_->hide();
    graphLayout_->addWidget(chartNotice_);

    auto *fields = new QFormLayout;
    fields->setHorizontalSpacing(16);
    fields->addRow(StringTable::text(QStringLiteral("stats_rx_loss")), rxPacketLossTF_);
    fields->addRow(StringTable::text(QStringLiteral("stats_rx_jitter")), rxJitterTF_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(statsTableView_);
    layout->addLayout(fields);
    layout->addWidget(graphContainerView_, 0, Qt::AlignHCenter);

    for (QTimer *timer : {&chartTimer_, &firstSampleTimer_, &sampleTimer_}) {
        timer->setSingleShot(true);
        // A coarse timer may fire 5 % early; samples are meant 5 s apart.
        timer->setTimerType(Qt::PreciseTimer);
    }
    chartTimer_.setInterval(timing_.chartDelay);
    firstSampleTimer_.setInterval(timing_.firstSampleDelay);
    sampleTimer_.setInterval(timing_.sampleInterval);
    connect(&chartTimer_, &QTimer::timeout, this, [this] {
        if (viewManager_)
            viewManager_->addLine(kChartContainerSize.width());
    });
    connect(&firstSampleTimer_, &QTimer::timeout, this, [this] {
        APP_LOG_INFO(QStringLiteral("Start Plotting"));
        startPlotting();
    });
    connect(&sampleTimer_, &QTimer::timeout, this, &MRXStatisticsViewController::startPlotting);
}

MRXStatisticsViewController::~MRXStatisticsViewController()
{
    stopGraphView();
}

void MRXStatisticsViewController::buildTable()
{
    statsTableView_->setObjectName(QStringLiteral("statsTableView"));
    statsTableView_->setAccessibleName(StringTable::text(QStringLiteral("stats_table")));
    statsTableView_->setColumnCount(kCellIdentifiers.size());
    statsTableView_->setRowCount(rowTitles_.size());
    statsTableView_->setHorizontalHeaderLabels({QString(), StringTable::text(QStringLiteral("stats_column_sent")),
                                                StringTable::text(QStringLiteral("stats_column_received"))});
    statsTableView_->verticalHeader()->hide();
    statsTableView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    statsTableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    statsTableView_->setSelectionMode(QAbstractItemView::NoSelection);
    // Figures to read, laid out as a table: no cell to pick, no grid of boxes, no focus inside.
    statsTableView_->setFocusPolicy(Qt::NoFocus);
    statsTableView_->setShowGrid(false);
    statsTableView_->setFrameShape(QFrame::NoFrame);
    statsTableView_->setAlternatingRowColors(true);
    statsTableView_->horizontalHeader()->setHighlightSections(false);
    reloadTable();
    statsTableView_->setFixedHeight(statsTableView_->horizontalHeader()->sizeHint().height()
                                    + rowTitles_.size() * statsTableView_->verticalHeader()->defaultSectionSize() + 4);
}

void MRXStatisticsViewController::initiateGraphView()
{
    stopGraphView();
    samplesPlotted_ = 0;
    chartFailed_ = false;
    chartNotice_->setText(StringTable::text(QStringLiteral("stats_waiting_first_sample")));
    chartNotice_->show();
    // The bridge holds the chart's calls until the page is there and has loaded, however late.
    bridge_ = std::make_unique<ChartScriptBridge>();
    connect(bridge_.get(), &ChartScriptBridge::pageFailed, this, &MRXStatisticsViewController::showChartUnavailable);
    viewManager_ = std::make_unique<MRXStatisticsViewManager>(bridge_.get());
    chartTimer_.start();
    firstSampleTimer_.start();
    QPointer<MRXStatisticsViewController> self(this);
    chartModule_.requestChartPage(graphContainerView_, [self, opening = opening_](std::unique_ptr<ChartPage> page) {
        // A page for an opening since closed is let go.
        if (self && self->opening_ == opening)
            self->showChartPage(std::move(page));
    });
}

void MRXStatisticsViewController::showChartPage(std::unique_ptr<ChartPage> page)
{
    page_ = std::move(page);
    if (!page_) {
        bridge_->fail();
        return;
    }
    page_->view()->setFixedSize(kChartContainerSize);
    page_->view()->setAccessibleName(StringTable::text(QStringLiteral("stats_chart")));
    // Out of sight until it has a sample to show.
    page_->view()->hide();
    graphLayout_->addWidget(page_->view());
    bridge_->attach(*page_);
    showChartOnceSampled();
}

void MRXStatisticsViewController::showChartUnavailable()
{
    chartFailed_ = true;
    if (page_)
        page_->view()->hide();
    chartNotice_->setText(StringTable::text(QStringLiteral("stats_chart_unavailable")));
    chartNotice_->show();
}

void MRXStatisticsViewController::showChartOnceSampled()
{
    if (chartFailed_ || !page_ || samplesPlotted_ == 0)
        return;
    chartNotice_->hide();
    page_->view()->show();
}

void MRXStatisticsViewController::stopGraphView()
{
    ++opening_;
    for (QTimer *timer : {&chartTimer_, &firstSampleTimer_, &sampleTimer_})
        timer->stop();
    viewManager_.reset();
    bridge_.reset();
    page_.reset();
}

void MRXStatisticsViewController::startPlotting()
{
    const MRXVoIPCallPtr call = calls_.getCurrentCall();
    if (!call || call->statsDatasets.size() < 2 || call->statsDatasets[0].isEmpty()
        || call->statsDatasets[1].isEmpty()) {
        APP_LOG_INFO(QStringLiteral("No call statistics to plot"));
        if (samplesPlotted_ == 0 && !chartFailed_)
            chartNotice_->setText(StringTable::text(QStringLiteral("stats_no_samples")));
        return;
    }
    const float loss = call->statsDatasets[0].last();
    const float jitter = call->statsDatasets[1].last();
    if (viewManager_)
        viewManager_->addChart(truncated(loss), truncated(jitter),
                               call->callStatistics ? call->callStatistics->callTime : QString());
    rxPacketLossTF_->setText(QString::asprintf("%0.2f", static_cast<double>(loss)));
    rxJitterTF_->setText(QString::asprintf("%0.2f", static_cast<double>(jitter)));
    showValues(call->callStatistics ? &*call->callStatistics : nullptr);
    ++samplesPlotted_;
    showChartOnceSampled();
    sampleTimer_.start();
    emit samplePlotted();
}

void MRXStatisticsViewController::showValues(const MRXCallStatistics *statistics)
{
    if (statistics) {
        txValues_ = {statistics->totalPacketsTx, statistics->packetsLostDuringTx, statistics->packetsDiscardedDuringTx,
                     statistics->jitterTx, statistics->codecName};
        rxValues_ = {statistics->totalPacketsRx, statistics->packetsLostDuringRx, statistics->packetsDiscardedDuringRx,
                     statistics->jitterRx, statistics->codecName};
    } else {
        txValues_.clear();
        rxValues_.clear();
    }
    reloadTable();
}

void MRXStatisticsViewController::reloadTable()
{
    for (int row = 0; row < rowTitles_.size(); ++row) {
        for (int column = 0; column < kCellIdentifiers.size(); ++column) {
            const QStringList &values = column == TxColumn ? txValues_ : rxValues_;
            QString text = kPlaceholder;
            if (column == NameColumn)
                text = rowTitles_[row];
            else if (row < values.size() && !values[row].isEmpty())
                text = values[row];
            auto *cell = new QTableWidgetItem(text);
            cell->setData(Qt::UserRole, kCellIdentifiers[column]);
            cell->setFlags(Qt::ItemIsEnabled);
            statsTableView_->setItem(row, column, cell);
        }
    }
}

void MRXStatisticsViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus(Qt::ActiveWindowFocusReason);
}

void MRXStatisticsViewController::closeEvent(QCloseEvent *event)
{
    stopGraphView();
    QWidget::closeEvent(event);
}
