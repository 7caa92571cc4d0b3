#include "stats/charts/ChartHostPage.h"

#include "base/Log.h"
#include "stats/charts/ChartHostMessage.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

ChartHostPage::ChartHostPage(const QString &hostProgram, QWidget *parent, std::chrono::milliseconds exitGrace)
    : view_(new QWidget(parent))
    , layout_(new QVBoxLayout(view_))
    // Owned by the application, not the page: a host that is ending outlives the page by its grace.
    , host_(new QProcess(QCoreApplication::instance()))
    , exitGrace_(exitGrace)
{
    // A picture: the figures table carries the numbers for screen readers and keyboards.
    view_->setFocusPolicy(Qt::NoFocus);
    layout_->setContentsMargins(0, 0, 0, 0);
    host_->setProgram(hostProgram);
    host_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(host_, &QProcess::readyReadStandardOutput, this, &ChartHostPage::readHost);
    connect(host_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(QStringLiteral("could not be started: %1").arg(host_->errorString()));
    });
    connect(host_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        fail(status == QProcess::CrashExit ? QStringLiteral("crashed")
                                           : QStringLiteral("ended with exit code %1").arg(exitCode));
    });
    connect(host_, &QProcess::finished, host_, &QObject::deleteLater);
    APP_LOG_INFO(QStringLiteral("Starting the chart host %1").arg(hostProgram));
    host_->start(QIODevice::ReadWrite);
}

ChartHostPage::~ChartHostPage()
{
    if (!host_) {
        delete view_.data();
        return;
    }
    disconnect(host_, nullptr, this, nullptr);
    if (host_->state() == QProcess::NotRunning) {
        host_->deleteLater();
    } else {
        // The end of its input tells the host to quit; one that does not is killed.
        host_->closeWriteChannel();
        QProcess *host = host_;
        QTimer::singleShot(exitGrace_, host, [host] {
            APP_LOG_ERROR(QStringLiteral("The chart host did not end when asked: killed"));
            host->kill();
        });
    }
    delete view_.data();
}

QWidget *ChartHostPage::view() const
{
    return view_;
}

void ChartHostPage::setLoadHandler(LoadHandler handler)
{
    loadHandler_ = std::move(handler);
}

void ChartHostPage::runFunction(const QString &function, const QJsonArray &arguments, ResultHandler done)
{
    const qint64 id = nextCall_++;
    if (!host_)
        return;
    waiting_.insert(id, std::move(done));
    host_->write(ChartHostMessage::call(id, function, arguments).toLine());
}

qint64 ChartHostPage::hostProcessId() const
{
    return host_ ? host_->processId() : 0;
}

void ChartHostPage::readHost()
{
    for (const QByteArray &line : lines_.append(host_->readAllStandardOutput())) {
        // A host that floods the pipe costs the window a bounded share of each second, unread.
        if (otherLines_.spent())
            continue;
        QString error;
        const std::optional<ChartHostMessage> message = ChartHostMessage::fromLine(line, error);
        // Answers are as many as the calls the page made; every other line counts against the bound.
        if (message && message->kind == ChartHostMessage::Kind::Result && waiting_.contains(message->id)) {
            handle(*message);
            continue;
        }
        switch (otherLines_.take()) {
        case LinesPerSecondLimit::Line::Taken:
            break;
        case LinesPerSecondLimit::Line::FirstDropped:
            APP_LOG_ERROR(QStringLiteral("The chart host wrote more than %1 lines in a second besides its answers: "
                                         "the rest of that second's lines are dropped")
                              .arg(kMostOtherLinesASecond));
            continue;
        case LinesPerSecondLimit::Line::Dropped:
            continue;
        }
        if (message)
            handle(*message);
        else
            APP_LOG_ERROR(QStringLiteral("A line from the chart host was ignored: %1").arg(error));
    }
}

void ChartHostPage::handle(const ChartHostMessage &message)
{
    switch (message.kind) {
    case ChartHostMessage::Kind::Window:
        embed(message.id);
        break;
    case ChartHostMessage::Kind::Loaded:
        if (loadHandler_)
            loadHandler_(true);
        break;
    case ChartHostMessage::Kind::Failed:
        fail(QStringLiteral("reports: %1").arg(message.reason));
        break;
    case ChartHostMessage::Kind::Result:
        if (const auto waiting = waiting_.find(message.id); waiting != waiting_.end()) {
            const ResultHandler done = *waiting;
            waiting_.erase(waiting);
            if (done)
                done(message.value.toVariant());
        } else {
            APP_LOG_ERROR(QStringLiteral("The chart host answered call %1, which was not made").arg(message.id));
        }
        break;
    case ChartHostMessage::Kind::Call:
        APP_LOG_ERROR(QStringLiteral("The chart host sent a call, which only the program makes: ignored"));
        break;
    }
}

void ChartHostPage::embed(qint64 windowId)
{
    if (embedded_) {
        APP_LOG_ERROR(QStringLiteral("The chart host named a second window: ignored"));
        return;
    }
    embedded_ = true;
    QWindow *window = QWindow::fromWinId(static_cast<WId>(windowId));
    window->setFlag(Qt::WindowTransparentForInput);
    QWidget *container = QWidget::createWindowContainer(window, view_, Qt::FramelessWindowHint);
    container->setFocusPolicy(Qt::NoFocus);
    layout_->addWidget(container);
}

void ChartHostPage::fail(const QString &why)
{
    APP_LOG_ERROR(QStringLiteral("The chart host %1").arg(why));
    waiting_.clear();
    if (loadHandler_)
        std::exchange(loadHandler_, {})(false);
}
