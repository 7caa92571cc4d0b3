#include "ui/calls/MRXCallViewCoordinator.h"

#include "engine/calls/MRXVoIPCallManager.h"
#include "ui/calls/MRXCallCoordinatingController.h"
#include "ui/calls/MRXIncomingCallViewController.h"
#include "ui/calls/MRXMidCallViewController.h"
#include "ui/calls/MRXOutgoingCallViewController.h"

#include <cmath>

namespace {

enum CallState { Incoming = 2, Early = 3, Confirmed = 5, Disconnected = 6 };

} // namespace

MRXCallViewCoordinator::MRXCallViewCoordinator(const CallScreenServices &services,
                                               MRXCallCoordinatingController &coordinator, QObject *parent)
    : QObject(parent)
    , services_(services)
    , coordinator_(coordinator)
{
    coordinator_.setDelegate(this);
}

MRXCallViewCoordinator::~MRXCallViewCoordinator()
{
    coordinator_.setDelegate(nullptr);
}

void MRXCallViewCoordinator::makeCurrent(QWidget *screen, CallViewType type)
{
    // A screen no host took is not left behind.
    if (currentCallViewController_ && currentCallViewController_ != screen && !currentCallViewController_->parent())
        currentCallViewController_->deleteLater();
    currentCallViewController_ = screen;
    callViewType_ = type;
}

QWidget *MRXCallViewCoordinator::getCallView()
{
    const MRXVoIPCallPtr call = services_.calls.getCurrentCall();
    if (!call) {
        makeCurrent(new MRXOutgoingCallViewController(services_), OutgoingCallView);
    } else if (call->state == Incoming) {
        makeCurrent(new MRXIncomingCallViewController(services_), IncomingCallView);
    } else if (call->state == Early || call->state == Disconnected) {
        callViewType_ = NoCallView;
        return nullptr;
    } else if (call->state == Confirmed) {
        makeCurrent(new MRXMidCallViewController(services_), MidCallView);
    }
    return currentCallViewController_;
}

MRXOutgoingCallViewController *MRXCallViewCoordinator::getOutgoingCallViewForUser(const UserPtr &user,
                                                                                  const QString &extension)
{
    auto *screen = new MRXOutgoingCallViewController(services_);
    screen->updateCallerName(user ? user->displayName : extension);
    if (user)
        screen->updateAvatar(user->getBiggerAvatarImageForCall());
    screen->updateCallerExtension(extension);
    makeCurrent(screen, OutgoingCallView);
    return screen;
}

void MRXCallViewCoordinator::clearCurrentCallViewController()
{
    if (auto *midCall = qobject_cast<MRXMidCallViewController *>(currentCallViewController_.data()))
        midCall->removeAllObservers();
    currentCallViewController_ = nullptr;
}

void MRXCallViewCoordinator::shouldUpdateCallStatistics(const MRXCallStatistics &statistics)
{
    if (const MRXVoIPCallPtr call = services_.calls.getCurrentCall())
        call->updateDataSets(statistics);
    if (callViewType_ != MidCallView)
        return;
    const int type = getQualityTypeForPacketLossPercentage(statistics.sampledAveragePacketsLostDuringRx.toDouble());
    if (auto *midCall = qobject_cast<MRXMidCallViewController *>(currentCallViewController_.data()))
        midCall->updateCallQualityIndicatorTo(imageNameForQualityType(type));
}

void MRXCallViewCoordinator::shouldUpdateCallTime(const QString &callTime)
{
    if (callViewType_ != MidCallView)
        return;
    if (auto *midCall = qobject_cast<MRXMidCallViewController *>(currentCallViewController_.data()))
        midCall->updateCallTimer(callTime);
}

int MRXCallViewCoordinator::getQualityTypeForPacketLossPercentage(double loss)
{
    if (std::isnan(loss) || loss >= 20.0)
        return 4;
    if (loss >= 10.0)
        return 3;
    if (loss >= 5.0)
        return 2;
    if (loss >= 1.0)
        return 1;
    return 0;
}

QString MRXCallViewCoordinator::imageNameForQualityType(int type)
{
    if (type <= 1)
        return QStringLiteral("Statistics_indicator_green");
    if (type <= 3)
        return QStringLiteral("Statistics_indicator_yellow");
    return QStringLiteral("Statistics_indicator_red");
}
