#pragma once

#include "ui/calls/CallScreenServices.h"
#include "ui/calls/MRXBaseCallViewController.h"
#include "ui/controls/ElidedLabel.h"

class CallerAvatarView;
class QLabel;
class QPushButton;

// The screen of a ringing incoming call: who calls, answer and decline.
class MRXIncomingCallViewController : public MRXBaseCallViewController {
    Q_OBJECT
public:
    explicit MRXIncomingCallViewController(const CallScreenServices &services, QWidget *parent = nullptr);

    ElidedLabel *callerName() const { return callerName_; }
    ElidedLabel *callerExtension() const { return callerExtension_; }
    CallerAvatarView *avatar() const { return callerAvatarImageView_; }
    QPushButton *acceptButton() const { return acceptButton_; }
    QPushButton *rejectButton() const { return rejectButton_; }

private:
    void acceptCall();
    void rejectCall();

    CallScreenServices services_;
    QLabel *incomingCallString_;
    ElidedLabel *callerName_;
    ElidedLabel *callerExtension_;
    CallerAvatarView *callerAvatarImageView_;
    QPushButton *acceptButton_;
    QPushButton *rejectButton_;
};
