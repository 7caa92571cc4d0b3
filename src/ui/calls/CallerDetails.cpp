#include "ui/calls/CallerDetails.h"

#include "engine/calls/MRXVoIPCall.h"
#include "services/MRXContactsManager.h"
#include "ui/calls/CallScreenUser.h"

CallerDetails CallerDetails::forCall(const MRXVoIPCall &call, const MRXContactsManager &contacts)
{
    const QString extension = call.getDisplayExtension();
    // The entry the user called shows as chosen, whoever else shares its number.
    if (const UserPtr &entry = call.chosenEntry; entry && !entry->displayName.isEmpty())
        return {entry->displayName, extension, entry->getBiggerAvatarImageForCall()};
    if (const UserPtr contact = contacts.getContactForExtension(extension); contact && !contact->displayName.isEmpty())
        return {contact->displayName, extension, contact->getBiggerAvatarImageForCall()};
    // The far end's name comes with the blank that separated it from its address.
    const QString name = call.getDisplayName().trimmed();
    const User user = CallScreenUser::createUserWithDisplayName(name, extension, QImage(), QStringLiteral("incoming"));
    return {name, extension, user.getBiggerAvatarImageForCall()};
}
