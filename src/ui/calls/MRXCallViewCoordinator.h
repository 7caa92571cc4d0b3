#pragma once

#include "services/User.h"
#include "ui/calls/CallScreenServices.h"
#include "ui/calls/MRXCallCoordinatingControllerDelegate.h"

#include <QObject>
#include <QPointer>

class MRXCallCoordinatingController;
class MRXOutgoingCallViewController;
class QWidget;

// Chooses and makes the screen of the one call (incoming, outgoing, mid-call), remembers which is
// current and feeds the mid-call screen the call time and the quality worked out from packet loss.
class MRXCallViewCoordinator : public QObject, public MRXCallCoordinatingControllerDelegate {
    Q_OBJECT
public:
    enum CallViewType { NoCallView = 0, IncomingCallView = 1, OutgoingCallView = 2, MidCallView = 3 };

    // Becomes the coordinator's delegate.
    MRXCallViewCoordinator(const CallScreenServices &services, MRXCallCoordinatingController &coordinator,
                           QObject *parent = nullptr);
    ~MRXCallViewCoordinator() override;

    // The screen that fits the current call, or null; the caller gives it a parent.
    QWidget *getCallView();
    MRXOutgoingCallViewController *getOutgoingCallViewForUser(const UserPtr &user, const QString &extension);
    QWidget *currentViewController() const { return currentCallViewController_; }
    CallViewType callViewType() const { return callViewType_; }
    void clearCurrentCallViewController();

    void shouldUpdateCallStatistics(const MRXCallStatistics &statistics) override;
    void shouldUpdateCallTime(const QString &callTime) override;

    static int getQualityTypeForPacketLossPercentage(double loss);
    static QString imageNameForQualityType(int type);

private:
    void makeCurrent(QWidget *screen, CallViewType type);

    CallScreenServices services_;
    MRXCallCoordinatingController &coordinator_;
    QPointer<QWidget> currentCallViewController_;
    CallViewType callViewType_ = NoCallView;
};
