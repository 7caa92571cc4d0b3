#include "ui/calls/OutgoingCallStarter.h"

#include "base/Log.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "services/AppManager.h"
#include "ui/calls/MRXCallCoordinatingController.h"

OutgoingCallStarter::OutgoingCallStarter(std::function<bool()> isNetworkReachable, MRXVoIPCallManager &calls,
                                         AppManager &appManager, MRXCallCoordinatingController &coordinator)
    : isNetworkReachable_(std::move(isNetworkReachable))
    , calls_(calls)
    , appManager_(appManager)
    , coordinator_(coordinator)
{
}

void OutgoingCallStarter::didInitiateCallToNumber(const QString &number, const UserPtr &user)
{
    if (isNetworkReachable_ && !isNetworkReachable_())
        return;
    // Refused before any call screen shows, so none is left behind without a call.
    if (const CallStartRefusal refusal = calls_.refusalForNewCall(); refusal != CallStartRefusal::None) {
        if (refusal == CallStartRefusal::CallPresent)
            APP_LOG_WARN(QStringLiteral("No multiple calls allowed !!! The application is already engadged in a call"));
        coordinator_.refuseCallStart(refusal);
        return;
    }
    if (number.isNull()) {
        APP_LOG_WARN(QStringLiteral("Trying to initiate call to invalid number : %1").arg(number));
        return;
    }
    APP_LOG_INFO(QStringLiteral("Calling user : %1  extension : %2").arg(user ? user->displayName : QString(), number));
    if (!appManager_.doesLoginUserExist())
        return;
    coordinator_.initiateOutgoingCallWithContact(user, number, QStringLiteral("outgoing"));
}
