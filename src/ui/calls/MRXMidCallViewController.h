#pragma once

#include "ui/calls/CallScreenServices.h"
#include "ui/calls/DTMFDialViewConyrollerDelegate.h"
#include "ui/calls/MRXBaseCallViewController.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/MRXCustomButton.h"

#include <QPointer>

#include <QIcon>

class CallerAvatarView;
class DTMFDialViewController;
class MRXContactSelectViewController;
class QLabel;
class QPropertyAnimation;

// The screen of the connected call: who, the call time and quality, and end, hold, mute, the
// in-call keypad (sliding in beside the controls), blind transfer through the contact picker and the
// statistics window.
// What shows who is called keeps its place whatever the call's state: what comes and goes (the
// statistics button, hide keypad, on hold) keeps its room while hidden, and the picture's size
// follows the screen's height alone.
// Digits typed on the keyboard go out as DTMF.
class MRXMidCallViewController : public MRXBaseCallViewController, public DTMFDialViewConyrollerDelegate {
    Q_OBJECT
public:
    explicit MRXMidCallViewController(const CallScreenServices &services, QWidget *parent = nullptr);

    void updateCallTimer(const QString &text);
    void updateCallQualityIndicatorTo(const QString &imageName);
    void removeAllObservers();
    void removeCallTransferScreen();

    void endCall();
    void holdCall();
    void muteCall();
    void showDTMF();
    void hideDTMF();
    void callTransfer();
    void showCallStatistics();

    void didTypeNumber(const QString &number) override;
    void didEndCall() override;
    void didMoveFromDTMF() override;

    bool showingDTMF() const { return showingDTMF_; }
    // Where the sliding panel stands: 0 with the controls in view, minus one panel width with the keypad.
    int panelOffset() const;
    ElidedLabel *callerName() const { return callerName_; }
    ElidedLabel *callerExtension() const { return callerExtension_; }
    QLabel *callTimer() const { return callTimer_; }
    QLabel *callState() const { return callState_; }
    MRXCustomButton *callStatisticsIndicator() const { return callStatisticsIndicator_; }
    MRXCustomButton *holdButton() const { return holdButton_; }
    MRXCustomButton *muteButton() const { return muteButton_; }
    MRXCustomButton *dtmfButton() const { return dtmfButton_; }
    MRXCustomButton *hideDTMFButton() const { return hideDTMFButton_; }
    MRXCustomButton *transferButton() const { return transferButton_; }
    MRXCustomButton *endCallButton() const { return endCallButton_; }
    QWidget *callerPicture() const;
    DTMFDialViewController *dtmfVC() const { return dtmfVC_; }
    MRXContactSelectViewController *contactSelectVC() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void didSelectContact(const QString &number);
    void animateAndShowCallControls(bool show);
    void layOutPanel();
    // On a screen too short for everything the caller's picture shrinks, then gives way, so the
    // controls and the keypad stay whole and reachable.
    void fitCallerPicture();
    void refreshToggles();
    void closeTransferPanel();

    CallScreenServices services_;
    ElidedLabel *callerName_;
    ElidedLabel *callerExtension_;
    QLabel *callTimer_;
    QLabel *callState_;
    CallerAvatarView *callerAvatarImageView_;
    MRXCustomButton *callStatisticsIndicator_;
    MRXCustomButton *hideDTMFButton_;
    QWidget *midCallControlsBgView_; // clips the sliding panel
    QWidget *midCallControlBgView_; // the sliding panel: controls, then the keypad to their right
    QWidget *controls_;
    MRXCustomButton *endCallButton_;
    MRXCustomButton *holdButton_;
    MRXCustomButton *muteButton_;
    MRXCustomButton *dtmfButton_;
    MRXCustomButton *transferButton_;
    DTMFDialViewController *dtmfVC_;
    QPointer<MRXContactSelectViewController> contactSelectVC_;
    // What the open picker covers is hidden meanwhile, so screen readers and Tab skip it.
    QList<QPointer<QWidget>> covered_;
    QPropertyAnimation *slide_;
    const QIcon holdImage_;
    const QIcon resumeImage_;
    const QIcon muteImage_;
    const QIcon unmuteImage_;
    bool showingDTMF_ = false;
    bool appeared_ = false;
};
