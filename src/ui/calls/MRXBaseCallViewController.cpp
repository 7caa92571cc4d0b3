#include "ui/calls/MRXBaseCallViewController.h"

#include "engine/calls/MRXVoIPCallManager.h"
#include "ui/calls/CallControls.h"
#include "ui/calls/CallScreenServices.h"
#include "ui/calls/CallerAvatarView.h"
#include "ui/calls/CallerDetails.h"
#include "ui/controls/ElidedLabel.h"

#include <QPainter>

MRXBaseCallViewController::MRXBaseCallViewController(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MRXBaseCallViewController::updateCallDetails(const CallScreenServices &services, ElidedLabel *name,
                                                  ElidedLabel *extension, CallerAvatarView *avatar)
{
    const MRXVoIPCallPtr call = services.calls.getCurrentCall();
    if (!call)
        return;
    const CallerDetails caller = CallerDetails::forCall(*call, services.contacts);
    name->setText(caller.name);
    extension->setText(caller.extension);
    avatar->setAvatar(caller.avatar);
}

void MRXBaseCallViewController::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), CallControls::background());
}
