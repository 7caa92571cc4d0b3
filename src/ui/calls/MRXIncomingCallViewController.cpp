#include "ui/calls/MRXIncomingCallViewController.h"

#include "base/StringTable.h"
#include "engine/calls/MRXCallActionManager.h"
#include "ui/calls/CallControls.h"
#include "ui/calls/CallerAvatarView.h"
#include "ui/controls/EscapeKey.h"
#include "ui/controls/MRXCustomButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MRXIncomingCallViewController::MRXIncomingCallViewController(const CallScreenServices &services, QWidget *parent)
    : MRXBaseCallViewController(parent)
    , services_(services)
    , incomingCallString_(
          CallControls::field(QStringLiteral("incomingCallString"), QStringLiteral("incoming_call"), this, 15))
    , callerName_(CallControls::outsideTextField(QStringLiteral("callerName"), QStringLiteral("accessible_caller_name"),
                                                 this, 20))
    , callerExtension_(CallControls::outsideTextField(QStringLiteral("callerExtension"),
                                                      QStringLiteral("accessible_caller_number"), this))
    , callerAvatarImageView_(new CallerAvatarView(this))
    , acceptButton_(CallControls::answerCallButton(QStringLiteral("answer_call"), QStringLiteral("acceptButton"), this))
    , rejectButton_(CallControls::endCallButton(QStringLiteral("decline_call"), QStringLiteral("rejectButton"), this))
{
    setObjectName(QStringLiteral("MRXIncomingCallViewController"));
    setAccessibleName(StringTable::text(QStringLiteral("incoming_call")));
    incomingCallString_->setText(StringTable::text(QStringLiteral("incoming_call")));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(rejectButton_, 1);
    buttons->addWidget(acceptButton_, 1);
    // As the call in progress: who at the top, the actions at the bottom.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 12);
    layout->setSpacing(4);
    layout->addWidget(incomingCallString_);
    layout->addStretch(1);
    layout->addWidget(callerAvatarImageView_, CallerAvatarView::kLayoutStretch, Qt::AlignHCenter);
    layout->addWidget(callerName_);
    layout->addWidget(callerExtension_);
    layout->addStretch(2);
    layout->addLayout(buttons);
    setTabOrder(acceptButton_, rejectButton_);

    connect(acceptButton_, &QPushButton::clicked, this, &MRXIncomingCallViewController::acceptCall);
    connect(rejectButton_, &QPushButton::clicked, this, &MRXIncomingCallViewController::rejectCall);
    EscapeKey::onEscape(this, [this] { rejectButton_->click(); });
    updateCallDetails(services_, callerName_, callerExtension_, callerAvatarImageView_);
    callerAvatarImageView_->animateAvatar(services_.avatarPulse);
    setFocusProxy(acceptButton_);
}

void MRXIncomingCallViewController::acceptCall()
{
    services_.actions.acceptCall();
}

void MRXIncomingCallViewController::rejectCall()
{
    services_.actions.rejectCall();
}
