#include "ui/calls/OutgoingCallStarter.h"

#include "base/Log.h"
#include "ui/calls/MRXCallCoordinatingController.h"

OutgoingCallStarter::OutgoingCallStarter(std::function<bool()> isNetworkReachable,
                                         MRXCallCoordinatingController &coordinator)
    : isNetworkReachable_(std::move(isNetworkReachable))
    , coordinator_(coordinator)
{
}

void OutgoingCallStarter::didInitiateCallToNumber(const QString &number, const UserPtr &user)
{
    if (!isNetworkReachable_())
        return;
    if (number.isNull()) {
        APP_LOG_WARN(QStringLiteral("Trying to initiate call to invalid number : %1").arg(number));
        return;
    }
    APP_LOG_INFO(QStringLiteral("Calling user : %1  extension : %2").arg(user ? user->displayName : QString(), number));
    coordinator_.initiateOutgoingCallWithContact(user, number, QStringLiteral("outgoing"));
}
