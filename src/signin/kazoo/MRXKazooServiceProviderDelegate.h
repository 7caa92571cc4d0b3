#pragma once

#include "base/Error.h"
#include "signin/kazoo/MRXPredefinedFavorite.h"

#include <QList>
#include <QString>

class MRXLoginUser;
class MRXSIPUser;

// Receives what a provisioning run yields. Every method answers whether it handled the
// call; the defaults handle nothing, so a receiver implements only what it needs.
class MRXKazooServiceProviderDelegate {
public:
    virtual ~MRXKazooServiceProviderDelegate() = default;

    virtual bool didReceiveSIPCredentials(const MRXSIPUser &sipUser, const MRXLoginUser &loginUser)
    {
        Q_UNUSED(sipUser)
        Q_UNUSED(loginUser)
        return false;
    }
    // Any failure of the steps up to the SIP credentials.
    virtual bool didFailToReceiveSIPCredentials(const Error &error, const QString &title, const QString &description)
    {
        Q_UNUSED(error)
        Q_UNUSED(title)
        Q_UNUSED(description)
        return false;
    }
    virtual bool didReceiveRemoteContacts(const QList<MRXRemoteContactEntry> &contacts, const QString &email)
    {
        Q_UNUSED(contacts)
        Q_UNUSED(email)
        return false;
    }
    virtual bool didFailToReceiveRemoteContacts(const Error &error, const QString &title, const QString &description)
    {
        Q_UNUSED(error)
        Q_UNUSED(title)
        Q_UNUSED(description)
        return false;
    }
    virtual bool didFailToReceiveVoicemailBox(const Error &error, const QString &title, const QString &description)
    {
        Q_UNUSED(error)
        Q_UNUSED(title)
        Q_UNUSED(description)
        return false;
    }
    virtual bool didFetchVoicemailNumberForUser(const MRXLoginUser &loginUser)
    {
        Q_UNUSED(loginUser)
        return false;
    }
    virtual bool didFetchPredefinedFavorites(const QList<MRXPredefinedFavorite> &favorites)
    {
        Q_UNUSED(favorites)
        return false;
    }
};
