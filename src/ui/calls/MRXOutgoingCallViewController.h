#pragma once

#include "ui/calls/CallScreenServices.h"
#include "ui/calls/MRXBaseCallViewController.h"
#include "ui/controls/ElidedLabel.h"

class CallerAvatarView;
class QLabel;
class QPushButton;

// The screen of a call being dialled: whom, "Dialing..." and a button to cancel.
class MRXOutgoingCallViewController : public MRXBaseCallViewController {
    Q_OBJECT
public:
    explicit MRXOutgoingCallViewController(const CallScreenServices &services, QWidget *parent = nullptr);

    void updateCallerName(const QString &name);
    void updateCallerExtension(const QString &extension);
    void updateAvatar(const QImage &image);

    ElidedLabel *callerName() const { return callerName_; }
    ElidedLabel *callerExtension() const { return callerExtension_; }
    QLabel *ringState() const { return ringState_; }
    CallerAvatarView *avatar() const { return callerAvatarImageView_; }
    QPushButton *dropButton() const { return dropButton_; }

signals:
    // Cancel was pressed; sent after the call, if there was one, was hung up.
    void cancelled();

private:
    CallScreenServices services_;
    ElidedLabel *callerName_;
    QLabel *ringState_;
    ElidedLabel *callerExtension_;
    CallerAvatarView *callerAvatarImageView_;
    QPushButton *dropButton_;
};
