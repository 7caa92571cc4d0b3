#include "ui/calls/MRXIncomingCallViewController.h"

#include "base/StringTable.h"
#include "engine/calls/MRXCallActionManager.h"
#include "ui/calls/CallControls.h"
#include "ui/calls/CallerAvatarView.h"
#include "ui/controls/EscapeKey.h"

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
    , acceptButton_(CallControls::answerButton(QStringLiteral("answer_call"), QStringLiteral("acceptButton"), this))
    , rejectButton_(CallControls::hangUpButton(QStringLiteral("decline_call"), QStringLiteral("rejectButton"), this))
{
    setObjectName(QStringLiteral("MRXIncomingCallViewController"));
    setAccessibleName(StringTable::text(QStringLiteral("incoming_call")));
    incomingCallString_->setText(StringTable::text(QStringLiteral("incoming_call")));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(rejectButton_);
    buttons->addWidget(acceptButton_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(incomingCallString_);
    layout->addSpacing(16);
    layout->addWidget(callerAvatarImageView_, 0, Qt::AlignHCenter);
    layout->addWidget(callerName_);
    layout->addWidget(callerExtension_);
    layout->addStretch();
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
    services_.actions->acceptCall();
}

void MRXIncomingCallViewController::rejectCall()
{
    services_.actions->rejectCall();
}
