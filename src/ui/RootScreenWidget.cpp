#include "ui/RootScreenWidget.h"

#include "assembly/RootScreenRole.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "base/WriteFailure.h"
#include "signin/MRXLoginManager.h"
#include "ui/controls/MRXCustomToastView.h"

RootScreenWidget::RootScreenWidget(const ScreenEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , environment_(environment)
{
}

RootScreenWidget::~RootScreenWidget()
{
    retire();
}

void RootScreenWidget::retire()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    environment_.rootScreen.release(this);
    if (environment_.loginManager.delegate() == this)
        environment_.loginManager.setDelegate(nullptr);
}

MRXCustomToastView *RootScreenWidget::toastView() const
{
    return toastView_;
}

MRXCustomToastView *RootScreenWidget::writeFailureNotice() const
{
    return writeFailureNotice_;
}

void RootScreenWidget::becomeCurrentRootScreen()
{
    environment_.rootScreen.take(this);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    for (const QString &name : {WriteFailure::kNotificationName, WriteFailure::kWrittenNotificationName}) {
        center.removeObserver(this, name);
        center.addObserver(this, name, [this](const Notification &) { updateWriteFailureNotice(); });
    }
    updateWriteFailureNotice();
}

void RootScreenWidget::becomeLoginDelegate()
{
    loginManager().setDelegate(this);
}

bool RootScreenWidget::showToastWithMessage(const QString &message, bool actionButton, int toastType,
                                            int reconnectDuration)
{
    APP_LOG_INFO(QStringLiteral("Show toast Message : %1").arg(message));
    if (message.isEmpty())
        return true;
    QMetaObject::invokeMethod(
        this, [=, this] { replaceToast(message, actionButton, toastType, reconnectDuration); }, Qt::QueuedConnection);
    return true;
}

bool RootScreenWidget::removeToastView()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            removeToasts();
            updateWriteFailureNotice();
        },
        Qt::QueuedConnection);
    return true;
}

void RootScreenWidget::removeToasts()
{
    if (coveredCountdown_)
        coveredCountdown_->hideMessage();
    if (toastView_)
        toastView_->hideMessage();
}

void RootScreenWidget::replaceToast(const QString &message, bool actionButton, int toastType, int reconnectDuration)
{
    // A persistent toast means the retry wait has ended or changed: nothing old comes back.
    if (toastType != MRXToastTypePlain) {
        removeToasts();
    } else if (toastView_ && toastView_->isCountingDown()) {
        toastView_->hide();
        coveredCountdown_ = toastView_;
    } else if (toastView_) {
        toastView_->hideMessage();
    }
    toastView_ = new MRXCustomToastView({environment_.isNetworkReachable, environment_.reconnectNow,
                                         environment_.plainToastLifetime, environment_.countdownTick},
                                        toastHost());
    // Each text it shows may take another number of lines.
    connect(toastView_, &MRXCustomToastView::shownTextChanged, this, &RootScreenWidget::placeToast);
    connect(toastView_, &MRXCustomToastView::lifetimeEnded, this, &RootScreenWidget::uncoverCountdown);
    toastView_->updateToastWithMessage(message, actionButton, toastType, reconnectDuration);
    placeToast();
    toastView_->show();
    toastView_->raise();
    updateWriteFailureNotice();
}

void RootScreenWidget::uncoverCountdown()
{
    if (coveredCountdown_) {
        toastView_ = coveredCountdown_;
        coveredCountdown_.clear();
        placeToast();
        toastView_->show();
        toastView_->raise();
    }
    updateWriteFailureNotice();
}

void RootScreenWidget::updateWriteFailureNotice()
{
    if (!WriteFailure::isBeingTold()) {
        if (writeFailureNotice_)
            writeFailureNotice_->hideMessage();
        return;
    }
    if (!writeFailureNotice_) {
        MRXCustomToastView::Environment noticeEnvironment;
        noticeEnvironment.dismiss = [this] {
            WriteFailure::dismiss();
            updateWriteFailureNotice();
        };
        writeFailureNotice_ = new MRXCustomToastView(std::move(noticeEnvironment), toastHost());
        writeFailureNotice_->setObjectName(QStringLiteral("writeFailureNotice"));
        // Persistent without a countdown: it never hides by itself.
        writeFailureNotice_->updateToastWithMessage(StringTable::text(QStringLiteral("stored_file_write_failed")), true,
                                                    MRXToastTypePersistent, 0);
        APP_LOG_INFO(QStringLiteral("Showing that stored data could not be written"));
    }
    placeToast();
    const bool covered = toastView_ && !toastView_->isHidden();
    writeFailureNotice_->setVisible(!covered);
    if (!covered)
        writeFailureNotice_->raise();
}

void RootScreenWidget::placeToast()
{
    if (toastView_)
        toastView_->setGeometry(toastGeometry(*toastView_));
    if (writeFailureNotice_)
        writeFailureNotice_->setGeometry(toastGeometry(*writeFailureNotice_));
}

void RootScreenWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeToast();
}
