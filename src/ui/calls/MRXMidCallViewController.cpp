#include "ui/calls/MRXMidCallViewController.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "engine/calls/MRXCallActionManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "ui/calls/CallControls.h"
#include "ui/calls/CallQualityIcon.h"
#include "ui/calls/CallerAvatarView.h"
#include "ui/calls/DTMFDialViewController.h"
#include "ui/calls/DialKeypad.h"
#include "ui/controls/EscapeKey.h"
#include "ui/tabs/MRXContactDetailViewController.h"
#include "ui/tabs/MRXContactSelectViewController.h"

#include <algorithm>

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

MRXMidCallViewController::MRXMidCallViewController(const CallScreenServices &services, QWidget *parent)
    : MRXBaseCallViewController(parent)
    , services_(services)
    , callerName_(CallControls::outsideTextField(QStringLiteral("callerName"), QStringLiteral("accessible_caller_name"),
                                                 this, 20))
    , callerExtension_(CallControls::outsideTextField(QStringLiteral("callerExtension"),
                                                      QStringLiteral("accessible_caller_number"), this))
    , callTimer_(CallControls::field(QStringLiteral("callTimer"), QStringLiteral("accessible_call_time"), this, 15))
    , callState_(CallControls::field(QStringLiteral("callState"), QStringLiteral("accessible_call_state"), this))
    , callerAvatarImageView_(new CallerAvatarView(this))
    , callStatisticsIndicator_(
          CallControls::button(QStringLiteral("call_statistics"), QStringLiteral("callStatisticsIndicator"), this))
    , hideDTMFButton_(CallControls::button(QStringLiteral("hide_keypad"), QStringLiteral("hideDTMFButton"), this))
    , midCallControlsBgView_(new QWidget(this))
    , midCallControlBgView_(new QWidget(midCallControlsBgView_))
    , controls_(new QWidget(midCallControlBgView_))
    , endCallButton_(CallControls::hangUpButton(QStringLiteral("end_call"), QStringLiteral("endCallButton"), controls_))
    , holdButton_(CallControls::button(QStringLiteral("hold_call"), QStringLiteral("holdButton"), controls_))
    , muteButton_(CallControls::button(QStringLiteral("mute_call"), QStringLiteral("muteButton"), controls_))
    , dtmfButton_(CallControls::button(QStringLiteral("show_keypad"), QStringLiteral("dtmfButton"), controls_))
    , transferButton_(CallControls::button(QStringLiteral("transfer"), QStringLiteral("transferButton"), controls_))
    , dtmfVC_(new DTMFDialViewController(services.keyTones, midCallControlBgView_))
    , slide_(new QPropertyAnimation(midCallControlBgView_, "pos", this))
{
    setObjectName(QStringLiteral("MRXMidCallViewController"));
    setAccessibleName(StringTable::text(QStringLiteral("call_in_progress")));
    midCallControlsBgView_->setObjectName(QStringLiteral("midCallControlsBgView"));
    midCallControlBgView_->setObjectName(QStringLiteral("midCallControlBgView"));
    holdButton_->setCheckable(true);
    muteButton_->setCheckable(true);
    callStatisticsIndicator_->setIconSize(QSize(CallQualityIcon::kSize, CallQualityIcon::kSize));

    auto *header = new QHBoxLayout;
    header->addWidget(hideDTMFButton_);
    header->addStretch();
    header->addWidget(callStatisticsIndicator_);

    auto *grid = new QGridLayout(controls_);
    grid->addWidget(muteButton_, 0, 0);
    grid->addWidget(dtmfButton_, 0, 1);
    grid->addWidget(holdButton_, 0, 2);
    grid->addWidget(transferButton_, 1, 0, 1, 3);
    grid->addWidget(endCallButton_, 2, 0, 1, 3, Qt::AlignHCenter);
    for (QPushButton *button : {muteButton_, dtmfButton_, holdButton_, transferButton_})
        button->setMinimumHeight(44);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(callerAvatarImageView_, 0, Qt::AlignHCenter);
    layout->addWidget(callerName_);
    layout->addWidget(callerExtension_);
    layout->addWidget(callTimer_);
    layout->addWidget(callState_);
    layout->addWidget(midCallControlsBgView_, 1);

    // Both halves of the sliding panel are placed by hand: the panel is kept as tall as the taller needs,
    // measured with the style's fonts and margins.
    controls_->ensurePolished();
    dtmfVC_->ensurePolished();
    midCallControlsBgView_->setMinimumHeight(
        std::max({300, controls_->minimumSizeHint().height(), dtmfVC_->minimumSizeHint().height()}));
    // The panel also changes size without the screen, when the caller's picture gives way.
    midCallControlsBgView_->installEventFilter(this);
    dtmfVC_->setDelegate(this);
    dtmfVC_->hide();
    hideDTMFButton_->hide();
    callStatisticsIndicator_->hide();
    slide_->setEasingCurve(QEasingCurve::InOutCubic);
    slide_->setDuration(int(services_.panelSlide.count()));

    connect(endCallButton_, &QPushButton::clicked, this, &MRXMidCallViewController::endCall);
    connect(holdButton_, &QPushButton::clicked, this, &MRXMidCallViewController::holdCall);
    connect(muteButton_, &QPushButton::clicked, this, &MRXMidCallViewController::muteCall);
    connect(dtmfButton_, &QPushButton::clicked, this, &MRXMidCallViewController::showDTMF);
    connect(hideDTMFButton_, &QPushButton::clicked, this, &MRXMidCallViewController::hideDTMF);
    connect(transferButton_, &QPushButton::clicked, this, &MRXMidCallViewController::callTransfer);
    connect(callStatisticsIndicator_, &QPushButton::clicked, this, &MRXMidCallViewController::showCallStatistics);
    // On the event loop, as the slide may finish inside start(): the panel state is set by then.
    connect(
        slide_, &QPropertyAnimation::finished, this,
        [this] {
            controls_->setVisible(!showingDTMF_);
            dtmfVC_->setVisible(showingDTMF_);
            hideDTMFButton_->setVisible(showingDTMF_);
        },
        Qt::QueuedConnection);

    NotificationCenter::defaultCenter().addObserver(
        this, MRXContactDetailViewController::kContactDidSelectNotification,
        [this](const Notification &notification) { didSelectContact(notification.object.toString()); });
    updateCallDetails(services_, callerName_, callerExtension_, callerAvatarImageView_);
    refreshToggles();
    EscapeKey::onEscape(this, [this] {
        if (contactSelectVC_)
            closeTransferPanel();
        else if (showingDTMF_)
            hideDTMF();
    });
    // Tab follows the screen from the top: the header's buttons, the controls row by row, End call.
    setTabOrder(hideDTMFButton_, callStatisticsIndicator_);
    setTabOrder(callStatisticsIndicator_, muteButton_);
    setTabOrder(muteButton_, dtmfButton_);
    setTabOrder(dtmfButton_, holdButton_);
    setTabOrder(holdButton_, transferButton_);
    setTabOrder(transferButton_, endCallButton_);
}

void MRXMidCallViewController::focusInEvent(QFocusEvent *event)
{
    // The screen given the focus hands it to End call; a focus proxy would make Tab skip the
    // other controls.
    MRXBaseCallViewController::focusInEvent(event);
    endCallButton_->setFocus(event->reason());
}

void MRXMidCallViewController::showEvent(QShowEvent *event)
{
    MRXBaseCallViewController::showEvent(event);
    layOutPanel();
    if (appeared_)
        return;
    appeared_ = true;
    services_.actions->startGatheringStatisticsAndShowWindow(false);
}

void MRXMidCallViewController::resizeEvent(QResizeEvent *event)
{
    MRXBaseCallViewController::resizeEvent(event);
    fitCallerPicture();
    layOutPanel();
    if (contactSelectVC_)
        contactSelectVC_->setGeometry(rect());
}

bool MRXMidCallViewController::event(QEvent *event)
{
    // What the screen needs also changes without a resize: the header's buttons come and go.
    if (event->type() == QEvent::LayoutRequest)
        fitCallerPicture();
    return MRXBaseCallViewController::event(event);
}

bool MRXMidCallViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == midCallControlsBgView_ && event->type() == QEvent::Resize)
        layOutPanel();
    return MRXBaseCallViewController::eventFilter(watched, event);
}

void MRXMidCallViewController::fitCallerPicture()
{
    if (contactSelectVC_)
        return;
    const int pictureHeight = callerAvatarImageView_->height() + layout()->spacing();
    const int neededWithPicture
        = layout()->minimumSize().height() + (callerAvatarImageView_->isHidden() ? pictureHeight : 0);
    callerAvatarImageView_->setVisible(height() >= neededWithPicture);
}

QWidget *MRXMidCallViewController::callerPicture() const
{
    return callerAvatarImageView_;
}

void MRXMidCallViewController::layOutPanel()
{
    const QSize size = midCallControlsBgView_->size();
    midCallControlBgView_->setGeometry(showingDTMF_ ? -size.width() : 0, 0, 2 * size.width(), size.height());
    controls_->setGeometry(0, 0, size.width(), size.height());
    dtmfVC_->setGeometry(size.width(), 0, size.width(), size.height());
}

int MRXMidCallViewController::panelOffset() const
{
    return midCallControlBgView_->x();
}

void MRXMidCallViewController::updateCallTimer(const QString &text)
{
    callTimer_->setText(text);
}

void MRXMidCallViewController::updateCallQualityIndicatorTo(const QString &imageName)
{
    QMetaObject::invokeMethod(
        this,
        [this, imageName] {
            if (contactSelectVC_)
                covered_ << callStatisticsIndicator_;
            else
                callStatisticsIndicator_->show();
            // Most samples keep the quality as it was: nothing to redraw then.
            if (callStatisticsIndicator_->property("imageName").toString() == imageName)
                return;
            callStatisticsIndicator_->setIcon(CallQualityIcon::forImageName(imageName));
            callStatisticsIndicator_->setProperty("imageName", imageName);
        },
        Qt::QueuedConnection);
}

void MRXMidCallViewController::removeAllObservers()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void MRXMidCallViewController::endCall()
{
    services_.actions->dropCall();
}

void MRXMidCallViewController::holdCall()
{
    services_.actions->holdCall();
    refreshToggles();
}

void MRXMidCallViewController::muteCall()
{
    services_.actions->muteCall();
    refreshToggles();
}

void MRXMidCallViewController::refreshToggles()
{
    const MRXVoIPCallPtr call = services_.calls->getCurrentCall();
    const bool held = call && call->holdState == 1;
    const bool muted = call && call->muteState == 1;
    holdButton_->setChecked(held);
    holdButton_->setText(StringTable::text(held ? QStringLiteral("resume_call") : QStringLiteral("hold_call")));
    holdButton_->setAccessibleName(holdButton_->text());
    muteButton_->setChecked(muted);
    muteButton_->setText(StringTable::text(muted ? QStringLiteral("unmute_call") : QStringLiteral("mute_call")));
    muteButton_->setAccessibleName(muteButton_->text());
    // Said in words, not only by the button's title; a screen reader hears the text change.
    callState_->setText(held ? StringTable::text(QStringLiteral("call_on_hold")) : QString());
    callState_->setVisible(held);
}

void MRXMidCallViewController::showDTMF()
{
    animateAndShowCallControls(false);
    showingDTMF_ = true;
}

void MRXMidCallViewController::hideDTMF()
{
    animateAndShowCallControls(true);
    showingDTMF_ = false;
}

void MRXMidCallViewController::animateAndShowCallControls(bool show)
{
    // Both halves are visible while the panel slides; the finished slide hides the one out of view.
    controls_->show();
    dtmfVC_->show();
    slide_->stop();
    slide_->setStartValue(midCallControlBgView_->pos());
    slide_->setEndValue(QPoint(show ? 0 : -midCallControlsBgView_->width(), 0));
    slide_->start();
    if (show)
        dtmfButton_->setFocus();
    else
        dtmfVC_->keypad()->setFocus();
}

void MRXMidCallViewController::callTransfer()
{
    closeTransferPanel();
    contactSelectVC_ = new MRXContactSelectViewController(services_.contacts, this);
    contactSelectVC_->setContactSelectViewType(MRXContactSelectViewController::TransferView);
    contactSelectVC_->setGeometry(rect());
    // The picker goes away on its own back button; the screen takes the focus back.
    connect(contactSelectVC_->backButton(), &QPushButton::clicked, this,
            &MRXMidCallViewController::removeCallTransferScreen);
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child != contactSelectVC_ && child->isVisible()) {
            covered_ << child;
            child->hide();
        }
    }
    contactSelectVC_->show();
    contactSelectVC_->raise();
    contactSelectVC_->searchField()->setFocus();
}

MRXContactSelectViewController *MRXMidCallViewController::contactSelectVC() const
{
    return contactSelectVC_;
}

void MRXMidCallViewController::didSelectContact(const QString &number)
{
    APP_LOG_INFO(QStringLiteral("Transfer the call to the selected number : %1").arg(number));
    services_.actions->transferCallToNumber(number);
    closeTransferPanel();
}

void MRXMidCallViewController::removeCallTransferScreen()
{
    closeTransferPanel();
}

void MRXMidCallViewController::closeTransferPanel()
{
    if (!contactSelectVC_)
        return;
    contactSelectVC_->hide();
    contactSelectVC_->deleteLater();
    contactSelectVC_ = nullptr;
    for (const QPointer<QWidget> &child : std::as_const(covered_))
        if (child)
            child->show();
    covered_.clear();
    transferButton_->setFocus();
}

void MRXMidCallViewController::showCallStatistics()
{
    services_.actions->startGatheringStatisticsAndShowWindow(true);
}

void MRXMidCallViewController::didTypeNumber(const QString &number)
{
    if (number.isNull())
        return;
    if (const MRXVoIPCallPtr call = services_.calls->getCurrentCall())
        call->sendDTMF(number);
}

void MRXMidCallViewController::didEndCall()
{
    services_.actions->dropCall();
}

void MRXMidCallViewController::didMoveFromDTMF()
{
    hideDTMF();
}

void MRXMidCallViewController::keyPressEvent(QKeyEvent *event)
{
    // Keys that reach the screen from the open transfer picker are not meant for the far end.
    const QString text = event->text();
    if (!contactSelectVC_ && text.size() == 1) {
        if (const int tag = DialKeypad::tagForCharacter(text.front())) {
            dtmfVC_->clickedDialPadButton(tag);
            return;
        }
    }
    MRXBaseCallViewController::keyPressEvent(event);
}
