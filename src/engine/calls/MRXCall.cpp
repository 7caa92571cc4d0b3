#include "engine/calls/MRXCall.h"

#include "base/Log.h"
#include "base/StringTable.h"
#include "engine/calls/CallManager.h"

namespace {

QString orUnknown(const QString &text)
{
    return text.isEmpty() ? StringTable::text(QStringLiteral("unknown")) : text;
}

QString userPart(const QString &address)
{
    return address.split(QLatin1Char('@')).first().remove(QStringLiteral("sip:"));
}

} // namespace

void MRXCall::setCallManager(CallManager *manager)
{
    callManager_ = manager;
}

CallManager *MRXCall::callManager() const
{
    return callManager_;
}

CallManager *MRXCall::commandTarget() const
{
    if (!callManager_)
        APP_LOG_ERROR(QStringLiteral("No call manager for call %1").arg(callId));
    return callManager_;
}

void MRXCall::answerCall()
{
    if (CallManager *manager = commandTarget())
        manager->answerCallForCallID(callId);
}

void MRXCall::hangUp()
{
    if (CallManager *manager = commandTarget())
        manager->hangUpForCallID(callId);
}

void MRXCall::denyCall()
{
    if (CallManager *manager = commandTarget())
        manager->denyCallForCallID(callId);
}

bool MRXCall::toggleHold()
{
    return toggle(holdState, &CallManager::holdCallForCallID, &CallManager::unholdCallForCallID);
}

bool MRXCall::toggleMute()
{
    return toggle(muteState, &CallManager::muteCallForCallID, &CallManager::unmuteCallForCallID);
}

bool MRXCall::toggle(qint64 &state, ManagerCommand set, ManagerCommand clear)
{
    CallManager *manager = commandTarget();
    if (!manager)
        return false;
    const bool done = (manager->*(state != 0 ? clear : set))(callId);
    if (done)
        state = state == 0 ? 1 : 0;
    return done;
}

void MRXCall::sendDTMF(const QString &digits)
{
    if (CallManager *manager = commandTarget())
        manager->sendDTMFForCallID(callId, digits);
}

void MRXCall::transferUnattended(const QString &destination)
{
    if (CallManager *manager = commandTarget())
        manager->transferUnattendedForCall(callId, destination);
}

QString MRXCall::getDisplayName() const
{
    if (farEndURI.isNull())
        return {};
    if (!farEndURI.contains(QLatin1Char('<')))
        return orUnknown({});
    // The address is the last "<...>": a quoted display name may hold "<" of its own.
    return orUnknown(farEndURI.left(farEndURI.lastIndexOf(QLatin1Char('<'))).remove(QLatin1Char('"')));
}

QString MRXCall::getDisplayExtension() const
{
    if (farEndURI.isNull())
        return {};
    if (!farEndURI.contains(QLatin1Char('<')))
        return orUnknown(userPart(farEndURI));
    return orUnknown(userPart(farEndURI.mid(farEndURI.lastIndexOf(QLatin1Char('<')) + 1)));
}
