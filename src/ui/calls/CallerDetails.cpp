#include "ui/calls/CallerDetails.h"

#include "engine/calls/MRXVoIPCall.h"
#include "services/MRXContactsManager.h"
#include "services/Utilities.h"

CallerDetails CallerDetails::forCall(const MRXVoIPCall &call, const MRXContactsManager &contacts)
{
    const QString extension = call.getDisplayExtension();
    if (const UserPtr contact = contacts.getContactForExtension(extension); contact && !contact->displayName.isEmpty())
        return {contact->displayName, extension, contact->getBiggerAvatarImageForCall()};
    const User user = Utilities::createUserWithDisplayName(call.getDisplayName(), extension, QImage(),
                                                           QStringLiteral("incoming"));
    return {call.getDisplayName(), extension, user.getBiggerAvatarImageForCall()};
}
