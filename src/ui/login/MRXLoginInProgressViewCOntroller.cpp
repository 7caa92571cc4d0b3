#include "ui/login/MRXLoginInProgressViewCOntroller.h"

#include "base/StringTable.h"
#include "services/Colors.h"
#include "ui/controls/MRXCustomColorView.h"
#include "ui/controls/MRXCustomLine.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

MRXLoginInProgressViewCOntroller::MRXLoginInProgressViewCOntroller(QWidget *parent)
    : QWidget(parent)
    , progressIndicator_(new QProgressBar(this))
    , cancelButtonBgView_(new MRXCustomColorView(this))
{
    setObjectName(QStringLiteral("MRXLoginInProgressViewCOntroller"));

    progressIndicator_->setObjectName(QStringLiteral("progressIndicator"));
    progressIndicator_->setRange(0, 1);
    progressIndicator_->setTextVisible(false);
    progressIndicator_->setFixedWidth(160);
    progressIndicator_->setAccessibleName(StringTable::text(QStringLiteral("connecting")));

    const QString cancelTitle = StringTable::text(QStringLiteral("cancel login"));
    cancelButtonBgView_->setObjectName(QStringLiteral("cancelButtonBgView"));
    cancelButtonBgView_->setAccessibleName(cancelTitle);
    cancelButtonBgView_->setAccessibleDescription(StringTable::text(QStringLiteral("accessible_link")));
    auto *cancelButtonTitleLabel = new QLabel(cancelTitle, cancelButtonBgView_);
    cancelButtonTitleLabel->setObjectName(QStringLiteral("cancelButtonTitleLabel"));
    cancelButtonTitleLabel->setAlignment(Qt::AlignCenter);
    cancelButtonTitleLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(Colors::colorWithHexString(QStringLiteral("0066ff")).name()));
    auto *abortButtonUnderline = new MRXCustomLine(Qt::Horizontal, cancelButtonBgView_);
    abortButtonUnderline->setObjectName(QStringLiteral("abortButtonUnderline"));
    abortButtonUnderline->hide();
    auto *cancelLayout = new QVBoxLayout(cancelButtonBgView_);
    cancelLayout->setContentsMargins(6, 6, 6, 6);
    cancelLayout->addWidget(cancelButtonTitleLabel);
    cancelLayout->addWidget(abortButtonUnderline);
    connect(cancelButtonBgView_, &MRXCustomColorView::userDidClickOnView, this,
            &MRXLoginInProgressViewCOntroller::didInitiateAbortConnection);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(progressIndicator_, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
    layout->addWidget(cancelButtonBgView_, 0, Qt::AlignHCenter);
    layout->addStretch();
    setFocusProxy(cancelButtonBgView_);
}

void MRXLoginInProgressViewCOntroller::handleNetworkAvailability(bool reachable)
{
    if (!reachable)
        emit didInitiateAbortConnection();
}

bool MRXLoginInProgressViewCOntroller::isAnimating() const
{
    return progressIndicator_->maximum() == 0;
}

void MRXLoginInProgressViewCOntroller::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    progressIndicator_->setRange(0, 0);
}

void MRXLoginInProgressViewCOntroller::hideEvent(QHideEvent *event)
{
    // A determinate bar stops the busy animation and its timer.
    progressIndicator_->setRange(0, 1);
    QWidget::hideEvent(event);
}

void MRXLoginInProgressViewCOntroller::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit didInitiateAbortConnection();
        return;
    }
    QWidget::keyPressEvent(event);
}
