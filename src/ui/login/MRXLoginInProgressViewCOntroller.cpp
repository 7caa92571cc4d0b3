#include "ui/login/MRXLoginInProgressViewCOntroller.h"

#include "base/StringTable.h"
#include "ui/controls/MRXCustomLine.h"
#include "ui/controls/TextLinkView.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

MRXLoginInProgressViewCOntroller::MRXLoginInProgressViewCOntroller(QWidget *parent)
    : QWidget(parent)
    , progressIndicator_(new QProgressBar(this))
    , cancelButtonBgView_(new TextLinkView(StringTable::text(QStringLiteral("cancel login")), this))
{
    setObjectName(QStringLiteral("MRXLoginInProgressViewCOntroller"));

    progressIndicator_->setObjectName(QStringLiteral("progressIndicator"));
    progressIndicator_->setRange(0, 1);
    progressIndicator_->setTextVisible(false);
    progressIndicator_->setFixedWidth(160);
    progressIndicator_->setAccessibleName(StringTable::text(QStringLiteral("connecting")));

    cancelButtonBgView_->setObjectName(QStringLiteral("cancelButtonBgView"));
    cancelButtonBgView_->titleLabel()->setObjectName(QStringLiteral("cancelButtonTitleLabel"));
    cancelButtonBgView_->underline()->setObjectName(QStringLiteral("abortButtonUnderline"));
    cancelButtonBgView_->underline()->hide();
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
