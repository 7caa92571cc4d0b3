#pragma once

#include <QString>
#include <QUrl>

// The single-sign-on side of the login window: the browser authorisation and its
// "telvooffice://auth" answer. The program registers the real flow; until then the
// defaults below stand in (nothing to start, no URL taken, the saved record removed).
class SingleSignOn {
public:
    virtual ~SingleSignOn() = default;

    // Starts the browser authorisation; false when single sign-on is not available.
    virtual bool startAuthorization() { return false; }
    // Hands over a URL the browser sent; true when a live sign-on took it.
    virtual bool handleAuthURL(const QUrl &) { return false; }
    // Forgets the saved single-sign-on record, so the next sign-in does not reuse it.
    virtual void deleteSavedRecord();
};
