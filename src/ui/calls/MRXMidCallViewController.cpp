#include "ui/calls/MRXMidCallViewController.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "engine/calls/MRXCallActionManager.h"
#include "engine/calls/MRXCallStatistics.h"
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
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The panel's controls: images above their titles, side by side, none wider than this.
constexpr int kControlMaximumWidth = 96;

void keepRoomWhileHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

MRXMidCallViewController::MRXMidCallViewController(const CallScreenServices &services, QWidget *parent)
    : MRXBaseCallViewController(parent)
    , services_(services)
    , callerName_(CallControls::outsideTextField(QStringLiteral("callerName"), QStringLiteral("accessible_caller_name"),
                                                 this, 18))
    , callerExtension_(CallControls::outsideTextField(QStringLiteral("callerExtension"),
                                                      QStringLiteral("accessible_caller_number"), this))
    , callTimer_(CallControls::field(QStringLiteral("callTimer"), QStringLiteral("accessible_call_time"), this, 15))
    , callState_(CallControls::field(QStringLiteral("callState"), QStringLiteral("accessible_call_state"), this))
    , callerAvatarImageView_(new CallerAvatarView(this))
    , callStatisticsIndicator_(
          CallControls::topButton(QStringLiteral("call_statistics"), QStringLiteral("callStatisticsIndicator"), this))
    , hideDTMFButton_(CallControls::topButton(QStringLiteral("hide_keypad"), QStringLiteral("hideDTMFButton"), this))
    , midCallControlsBgView_(new QWidget(this))
    , midCallControlBgView_(new QWidget(midCallControlsBgView_))
    , controls_(new QWidget(midCallControlBgView_))
    , endCallButton_(
          CallControls::endCallButton(QStringLiteral("end_call"), QStringLiteral("endCallButton"), controls_))
    , holdButton_(CallControls::control(QStringLiteral("hold_call"), QStringLiteral("holdButton"),
                                        QStringLiteral("call-hold"), controls_))
    , muteButton_(CallControls::control(QStringLiteral("mute_call"), QStringLiteral("muteButton"),
                                        QStringLiteral("call-microphone"), controls_))
    , dtmfButton_(CallControls::control(QStringLiteral("show_keypad"), QStringLiteral("dtmfButton"),
                                        QStringLiteral("call-keypad"), controls_))
    , transferButton_(CallControls::control(QStringLiteral("transfer"), QStringLiteral("transferButton"),
                                            QStringLiteral("call-transfer"), controls_))
    , dtmfVC_(new DTMFDialViewController(services.keyTones, midCallControlBgView_))
    , slide_(new QPropertyAnimation(midCallControlBgView_, "pos", this))
    , holdImage_(CallControls::image(QStringLiteral("call-hold")))
    , resumeImage_(CallControls::image(QStringLiteral("call-resume")))
    , muteImage_(CallControls::image(QStringLiteral("call-microphone")))
    , unmuteImage_(CallControls::image(QStringLiteral("call-microphone-off")))
{
    setObjectName(QStringLiteral("MRXMidCallViewController"));
    setAccessibleName(StringTable::text(QStringLiteral("call_in_progress")));
    midCallControlsBgView_->setObjectName(QStringLiteral("midCallControlsBgView"));
    midCallControlBgView_->setObjectName(QStringLiteral("midCallControlBgView"));
    holdButton_->setCheckable(true);
    muteButton_->setCheckable(true);
    hideDTMFButton_->setIcon(CallControls::image(QStringLiteral("call-hide-keypad")));
    // The quality picture comes with the first sample; the button asks for its room from the start.
    callStatisticsIndicator_->setIcon(CallQualityIcon::forImageName(QStringLiteral("Statistics_indicator_green")));
    callStatisticsIndicator_->setIconSize(QSize(CallQualityIcon::kSize, CallQualityIcon::kSize));
    // The time from the moment the call is connected, before the first tick.
    callTimer_->setText(MRXCallStatistics::timeFormatted(0));
    callState_->setText(StringTable::text(QStringLiteral("call_on_hold")));
    for (QWidget *comesAndGoes : {static_cast<QWidget *>(hideDTMFButton_),
                                  static_cast<QWidget *>(callStatisticsIndicator_), static_cast<QWidget *>(callState_)})
        keepRoomWhileHidden(comesAndGoes);

    auto *top = new QHBoxLayout;
    top->addWidget(hideDTMFButton_);
    top->addStretch();
    top->addWidget(callStatisticsIndicator_);

    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addStretch();
    for (MRXCustomButton *button : {muteButton_, dtmfButton_, holdButton_, transferButton_}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMaximumWidth(std::max(kControlMaximumWidth, button->minimumSizeHint().width()));
        row->addWidget(button, 1);
    }
    row->addStretch();
    auto *controls = new QVBoxLayout(controls_);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(0);
    controls->addStretch();
    controls->addLayout(row);
    controls->addSpacing(16);
    controls->addWidget(endCallButton_, 0, Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addStretch(1);
    layout->addWidget(callerAvatarImageView_, CallerAvatarView::kLayoutStretch, Qt::AlignHCenter);
    layout->addWidget(callerName_);
    layout->addWidget(callerExtension_);
    layout->addWidget(callTimer_);
    layout->addWidget(callState_);
    layout->addStretch(1);
    layout->addWidget(midCallControlsBgView_);

    // Both halves of the sliding panel are placed by hand: the panel is as tall as the taller needs,
    // measured with the style's fonts and margins.
    controls_->ensurePolished();
    dtmfVC_->ensurePolished();
    midCallControlsBgView_->setFixedHeight(
        std::max(controls_->minimumSizeHint().height(), dtmfVC_->minimumSizeHint().height()));
    midCallControlsBgView_->setMinimumWidth(
        std::max(controls_->minimumSizeHint().width(), dtmfVC_->minimumSizeHint().width()));
    // The panel also changes size without the screen.
    midCallControlsBgView_->installEventFilter(this);
    dtmfVC_->setDelegate(this);
    dtmfVC_->hide();
    hideDTMFButton_->hide();
    callStatisticsIndicator_->hide();
    callState_->hide();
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
    // Tab follows the screen from the top: the header's buttons, the controls left to right, End call.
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
    services_.actions.startGatheringStatisticsAndShowWindow(false);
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
    // The layout also moves the picture without a resize: with the style's fonts, say.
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
    if (!contactSelectVC_)
        callerAvatarImageView_->showIfRoomEnough();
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
    services_.actions.dropCall();
}

void MRXMidCallViewController::holdCall()
{
    services_.actions.holdCall();
    refreshToggles();
}

void MRXMidCallViewController::muteCall()
{
    services_.actions.muteCall();
    refreshToggles();
}

void MRXMidCallViewController::refreshToggles()
{
    const MRXVoIPCallPtr call = services_.calls.getCurrentCall();
    const bool held = call && call->holdState == 1;
    const bool muted = call && call->muteState == 1;
    // The whole button turns while on; its title says what pressing it does now.
    holdButton_->setChecked(held);
    holdButton_->setIcon(held ? resumeImage_ : holdImage_);
    holdButton_->updateTitle(StringTable::text(held ? QStringLiteral("resume_call") : QStringLiteral("hold_call")));
    holdButton_->setAccessibleName(holdButton_->text());
    muteButton_->setChecked(muted);
    muteButton_->setIcon(muted ? unmuteImage_ : muteImage_);
    muteButton_->updateTitle(StringTable::text(muted ? QStringLiteral("unmute_call") : QStringLiteral("mute_call")));
    muteButton_->setAccessibleName(muteButton_->text());
    // Said in words, not only by the button; a screen reader hears the text come.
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
    contactSelectVC_ = new MRXContactSelectViewController(&services_.contacts, this);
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
    services_.actions.transferCallToNumber(number);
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
    services_.actions.startGatheringStatisticsAndShowWindow(true);
}

void MRXMidCallViewController::didTypeNumber(const QString &number)
{
    if (number.isNull())
        return;
    if (const MRXVoIPCallPtr call = services_.calls.getCurrentCall())
        call->sendDTMF(number);
}

void MRXMidCallViewController::didEndCall()
{
    services_.actions.dropCall();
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
