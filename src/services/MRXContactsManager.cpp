#include "services/MRXContactsManager.h"

#include "base/AppPaths.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "base/UserDefaults.h"
#include "services/AddressBookReader.h"
#include "services/AppManager.h"
#include "services/ContactFactory.h"
#include "services/CrashReporter.h"
#include "services/MRXLoginUser.h"

#include <QtConcurrent/QtConcurrent>

#include <algorithm>

namespace {

const QString kFavoritesKey = QStringLiteral("Favorites Contacts");

QList<UserPtr> sortedByName(QList<UserPtr> contacts)
{
    std::stable_sort(contacts.begin(), contacts.end(), [](const UserPtr &a, const UserPtr &b) {
        return a->displayName.compare(b->displayName, Qt::CaseInsensitive) < 0;
    });
    return contacts;
}

bool hasNumber(const User &contact, const QString &number)
{
    return contact.extension == number || contact.phoneNumbers.contains(number);
}

} // namespace

MRXContactsManager::MRXContactsManager(AppManager &app, CallHistory::Clock clock)
    : app_(app)
    , history_(std::move(clock))
{
    history_.load();
    favoriteContacts_ = UserDefaults::value(kFavoritesKey).toStringList();
    fetchAddressBookContacts();
}

QList<UserPtr> MRXContactsManager::getAllContacts() const
{
    return localContacts_ + serverContacts_;
}

QList<UserPtr> MRXContactsManager::getContactsForType(int type) const
{
    switch (type) {
    case FavoriteContacts:
        return getFavoriteContacts();
    case ServerContacts:
        return sortedByName(serverContacts_);
    case AllContacts:
        return sortedByName(getAllContacts());
    default:
        return {};
    }
}

UserPtr MRXContactsManager::getContactForExtension(const QString &extension) const
{
    if (extension.isEmpty())
        return nullptr;
    for (const QList<UserPtr> *list : {&localContacts_, &serverContacts_})
        for (const UserPtr &contact : *list)
            if (hasNumber(*contact, extension))
                return contact;
    return nullptr;
}

UserPtr MRXContactsManager::getMeTheContactForVoIPCall(const QString &displayName, const QString &displayExtension,
                                                       const QString &callType) const
{
    if (displayExtension.isNull())
        return nullptr;
    auto record = std::make_shared<User>();
    if (const UserPtr known = getContactForExtension(displayExtension)) {
        record->displayName = known->displayName;
        record->extension = known->extension;
        record->avatarImage = known->avatarImage;
    } else {
        record->displayName = displayName;
        record->extension = displayExtension;
        record->setAvatarImage(QImage());
    }
    record->callType = callType;
    return record;
}

void MRXContactsManager::clearContacts()
{
    serverContacts_.clear();
}

void MRXContactsManager::setPredefinedFavorites(const QVariant &list)
{
    const bool listOfLists = list.typeId() == QMetaType::QVariantList || list.typeId() == QMetaType::QStringList;
    const QVariantList items = listOfLists ? list.toList() : QVariantList();
    const bool pairs = !items.isEmpty()
        && (items.first().typeId() == QMetaType::QVariantList || items.first().typeId() == QMetaType::QStringList);
    predefined_ = pairs ? items : QVariantList();
}

void MRXContactsManager::createContactsFromList(const QVariantList &entries, const QString &loginUserEmail)
{
    if (entries.isEmpty() || loginUserEmail.isNull())
        return;
    serverContacts_.clear();
    for (const QVariant &entry : entries) {
        UserPtr contact = ContactFactory::fromDirectoryEntry(entry.toMap());
        if (!contact || contact->userEmail == loginUserEmail)
            continue;
        contact->isFavorite = checkIfContactWithUserId(contact->userId, favoriteContacts_);
        serverContacts_ << contact;
    }
    appendVoicemailEntry();
    APP_LOG_INFO(QStringLiteral("Enterprise Contacts Count : %1").arg(serverContacts_.size()));
    // The lists on screen reload from the new directory, as they do after an address-book load.
    NotificationCenter::defaultCenter().post(kDidUpdateLocalContactsNotification);
}

void MRXContactsManager::createLoggedInUserObjectFor(const MRXLoginUser *user)
{
    if (!user)
        return;
    APP_LOG_INFO(
        QStringLiteral(
            "login user email : %1 firstName : %2 , lastName : %3, user Id : %4 , extension : %5 username : %6")
            .arg(user->emailId, user->firstName, user->lastName, user->userId, user->phoneExtension, user->username));
    app_.setLoggedInUser(ContactFactory::loggedInUser(*user));
}

void MRXContactsManager::updateVoicemailIDForUser(const MRXLoginUser *user)
{
    APP_LOG_INFO(QString());
    if (!user)
        return;
    const std::shared_ptr<User> &loggedIn = app_.loggedInUser();
    if (!loggedIn) {
        APP_LOG_ERROR(QStringLiteral("Did not find logged in user obj"));
        return;
    }
    loggedIn->voicemailNumber = user->voicemailNumber;
    addVoicemailContact();
}

void MRXContactsManager::addVoicemailContact()
{
    if (appendVoicemailEntry())
        NotificationCenter::defaultCenter().post(kDidUpdateLocalContactsNotification);
}

bool MRXContactsManager::appendVoicemailEntry()
{
    const std::shared_ptr<User> &loggedIn = app_.loggedInUser();
    const QString number = loggedIn ? loggedIn->voicemailNumber : QString();
    if (number.isEmpty())
        return false;
    const QString name = StringTable::text(QStringLiteral("my_voicemail"));
    const bool present = std::any_of(serverContacts_.cbegin(), serverContacts_.cend(), [&](const UserPtr &contact) {
        return contact->voicemailNumber == number && contact->displayName == name;
    });
    if (present)
        return false;
    serverContacts_ << ContactFactory::voicemailEntry(number);
    return true;
}

void MRXContactsManager::fetchAddressBookContacts()
{
    localContacts_.clear();
    const QString folder
        = UserDefaults::value(kAddressBookFolderKey, AppPaths::dataFile(QStringLiteral("contacts"))).toString();
    // A newer fetch replaces the watcher, so an older result is never swapped in.
    addressBookLoad_ = std::make_unique<QFutureWatcher<QList<UserPtr>>>();
    QFutureWatcher<QList<UserPtr>> *watcher = addressBookLoad_.get();
    QObject::connect(watcher, &QFutureWatcher<QList<UserPtr>>::finished, watcher,
                     [this, watcher] { swapInAddressBook(watcher->result()); });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [folder] {
        CrashReporter::protectCurrentThread();
        return AddressBookReader::read(folder);
    }));
}

void MRXContactsManager::addressBookDidChange()
{
    fetchAddressBookContacts();
}

void MRXContactsManager::swapInAddressBook(QList<UserPtr> contacts)
{
    for (const UserPtr &contact : contacts)
        contact->isFavorite = checkIfContactWithUserId(contact->userId, favoriteContacts_);
    localContacts_ = std::move(contacts);
    addressBookLoad_.release()->deleteLater();
    NotificationCenter::defaultCenter().post(kDidUpdateLocalContactsNotification);
}

UserPtr MRXContactsManager::findStoredContact(const UserPtr &contact) const
{
    const QList<UserPtr> all = getAllContacts();
    // Ids match exactly; a record without one can only be itself.
    const auto found = std::find_if(all.cbegin(), all.cend(), [&](const UserPtr &stored) {
        return contact->userId.isEmpty() ? stored == contact : stored->userId == contact->userId;
    });
    return found == all.cend() ? nullptr : *found;
}

void MRXContactsManager::makeFavorite(bool favorite, const UserPtr &contact)
{
    if (!contact)
        return;
    const UserPtr stored = findStoredContact(contact);
    if (!stored)
        return;
    stored->isFavorite = favorite;
    if (stored->userId.isEmpty())
        return;
    if (favorite)
        favoriteContacts_ << stored->userId;
    else
        favoriteContacts_.removeAll(stored->userId);
    storeFavoriteIds();
}

QList<UserPtr> MRXContactsManager::getFavoriteContacts() const
{
    QList<UserPtr> favorites;
    for (const QVariant &pair : predefined_) {
        const QVariantList values = pair.toList();
        if (values.size() == 2 && values[0].typeId() == QMetaType::QString && values[1].typeId() == QMetaType::QString)
            favorites << ContactFactory::speedDial(values[0].toString(), values[1].toString());
    }
    QList<UserPtr> marked;
    for (const UserPtr &contact : getAllContacts())
        if (contact->isFavorite)
            marked << contact;
    return favorites + sortedByName(marked);
}

void MRXContactsManager::clearAllFavoriteContacts()
{
    for (const UserPtr &contact : getAllContacts())
        if (contact->isFavorite)
            makeFavorite(false, contact);
    favoriteContacts_.clear();
    UserDefaults::remove(kFavoritesKey);
    UserDefaults::sync();
}

bool MRXContactsManager::checkIfContactWithUserId(const QString &userId, const QStringList &favoriteIds)
{
    return !userId.isEmpty() && favoriteIds.contains(userId);
}

void MRXContactsManager::storeFavoriteIds()
{
    UserDefaults::setValue(kFavoritesKey, favoriteContacts_);
    UserDefaults::sync();
}

void MRXContactsManager::saveContact(const UserPtr &record)
{
    history_.save(record);
}

void MRXContactsManager::clearAllSavedContacts()
{
    history_.clear();
}

QList<UserPtr> MRXContactsManager::getSavedContactsForSearchString(const QString &text) const
{
    return history_.search(text);
}
