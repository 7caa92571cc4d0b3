#include "ui/calls/MRXOutgoingCallViewController.h"

#include "base/StringTable.h"
#include "engine/calls/MRXCallActionManager.h"
#include "ui/calls/CallControls.h"
#include "ui/calls/CallerAvatarView.h"
#include "ui/controls/EscapeKey.h"
#include "ui/controls/MRXCustomButton.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MRXOutgoingCallViewController::MRXOutgoingCallViewController(const CallScreenServices &services, QWidget *parent)
    : MRXBaseCallViewController(parent)
    , services_(services)
    , callerName_(CallControls::outsideTextField(QStringLiteral("callerName"), QStringLiteral("accessible_caller_name"),
                                                 this, 20))
    , ringState_(CallControls::field(QStringLiteral("ringState"), QStringLiteral("accessible_call_state"), this, 15))
    , callerExtension_(CallControls::outsideTextField(QStringLiteral("callerExtension"),
                                                      QStringLiteral("accessible_caller_number"), this))
    , callerAvatarImageView_(new CallerAvatarView(this))
    , dropButton_(CallControls::endCallButton(QStringLiteral("cancel_call"), QStringLiteral("dropButton"), this))
{
    setObjectName(QStringLiteral("MRXOutgoingCallViewController"));
    setAccessibleName(StringTable::text(QStringLiteral("outgoing_call")));
    ringState_->setText(QStringLiteral("Dialing..."));

    // As the call in progress: who at the top, the action at the bottom.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 12);
    layout->setSpacing(4);
    layout->addWidget(ringState_);
    layout->addStretch(1);
    layout->addWidget(callerAvatarImageView_, CallerAvatarView::kLayoutStretch, Qt::AlignHCenter);
    layout->addWidget(callerName_);
    layout->addWidget(callerExtension_);
    layout->addStretch(2);
    layout->addWidget(dropButton_, 0, Qt::AlignHCenter);

    connect(dropButton_, &QPushButton::clicked, this, [this] {
        services_.actions.dropCall();
        emit cancelled();
    });
    EscapeKey::onEscape(this, [this] { dropButton_->click(); });
    callerAvatarImageView_->setAvatar(QImage());
    callerAvatarImageView_->animateAvatar(services_.avatarPulse);
    setFocusProxy(dropButton_);
}

void MRXOutgoingCallViewController::updateCallerName(const QString &name)
{
    // The text is the label's accessible name, so a screen reader reads whom.
    callerName_->setText(name);
}

void MRXOutgoingCallViewController::updateCallerExtension(const QString &extension)
{
    callerExtension_->setText(extension);
}

void MRXOutgoingCallViewController::updateAvatar(const QImage &image)
{
    callerAvatarImageView_->setAvatar(image);
}
