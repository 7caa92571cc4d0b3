#pragma once

#include "services/CallHistory.h"
#include "services/User.h"

#include <QFutureWatcher>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class AppManager;
class MRXLoginUser;

// The store of everything a user can call: the server directory with the voicemail
// entry, the local address book, favourites behind the provisioned speed dials,
// and the call history. Used on the GUI thread; only the address book is read on
// a worker thread, and its result is swapped in on the GUI thread.
class MRXContactsManager {
public:
    enum ContactListType { FavoriteContacts = 3001, ServerContacts = 3002, AllContacts = 3003 };

    static inline const QString kDidUpdateLocalContactsNotification
        = QStringLiteral("DidUpdateLocalContactsNotification");
    // The folder of vCard files; "contacts" in the data folder when unset.
    static inline const QString kAddressBookFolderKey = QStringLiteral("addressBookFolder");

    // Reads the favourites and the history, then starts reading the address book.
    // The signed-in user it builds and completes lives in the application state.
    explicit MRXContactsManager(AppManager &app, CallHistory::Clock clock = &QDateTime::currentDateTime);

    QList<UserPtr> getAllContacts() const;
    const QList<UserPtr> &getServerContacts() const { return serverContacts_; }
    const QList<UserPtr> &getLocalContacts() const { return localContacts_; }
    // Favourites, or the server or all contacts sorted by name; empty for another type.
    QList<UserPtr> getContactsForType(int type) const;
    // The first local, else server, contact with this number; null when none.
    UserPtr getContactForExtension(const QString &extension) const;
    // A new history record for a call, from what the call shows of the far end.
    // Null when the call has no number.
    UserPtr getMeTheContactForVoIPCall(const QString &displayName, const QString &displayExtension,
                                       const QString &callType) const;

    void clearContacts();
    // Keeps the speed dials when the list is a list of lists; anything else stores none.
    void setPredefinedFavorites(const QVariant &list);
    // Rebuilds the server contacts from the directory, leaving out the signed-in user, and posts
    // "DidUpdateLocalContactsNotification" so the lists on screen reload.
    void createContactsFromList(const QVariantList &entries, const QString &loginUserEmail);
    void createLoggedInUserObjectFor(const MRXLoginUser *user);
    void updateVoicemailIDForUser(const MRXLoginUser *user);
    void addVoicemailContact();

    void fetchAddressBookContacts();
    void addressBookDidChange();
    bool isFetchingAddressBook() const { return addressBookLoad_ != nullptr; }

    void makeFavorite(bool favorite, const UserPtr &contact);
    QList<UserPtr> getFavoriteContacts() const;
    void clearAllFavoriteContacts();
    static bool checkIfContactWithUserId(const QString &userId, const QStringList &favoriteIds);

    void saveContact(const UserPtr &record);
    const QList<UserPtr> &getSavedContacts() const { return history_.entries(); }
    void clearAllSavedContacts();
    QList<UserPtr> getSavedContactsForSearchString(const QString &text) const;

private:
    void swapInAddressBook(QList<UserPtr> contacts);
    // Adds the signed-in user's voicemail entry unless it is there; true when added.
    bool appendVoicemailEntry();
    void storeFavoriteIds();
    UserPtr findStoredContact(const UserPtr &contact) const;

    QList<UserPtr> serverContacts_;
    QList<UserPtr> localContacts_;
    QStringList favoriteContacts_; // userIds, an id marked twice is held twice
    QVariantList predefined_;
    AppManager &app_;
    CallHistory history_;
    std::unique_ptr<QFutureWatcher<QList<UserPtr>>> addressBookLoad_;
};
