#pragma once

#include <QPointer>
#include <QWidget>

class MRXCallViewCoordinator;
class MRXVoIPCallManager;

// The dial-pad tab's page of the connected call: hosts the mid-call screen until "EndMidCallScreen".
class MRXActiveCallViewController : public QWidget {
    Q_OBJECT
public:
    static inline const QString kEndMidCallScreenNotification = QStringLiteral("EndMidCallScreen");

    MRXActiveCallViewController(MRXCallViewCoordinator &callViewCoordinator, MRXVoIPCallManager &calls,
                                QWidget *parent = nullptr);

    void showAnyOngoingCall();
    void removeCallView();
    QWidget *callView() const { return callView_; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    MRXCallViewCoordinator &callViewCoordinator_;
    MRXVoIPCallManager &calls_;
    QPointer<QWidget> callView_;
};
