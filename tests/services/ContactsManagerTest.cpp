#include "services/MRXContactsManager.h"

#include "base/AppPaths.h"
#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "base/UserDefaults.h"
#include "services/AppManager.h"
#include "services/MRXLoginUser.h"
#include "services/UserArchive.h"

#include "support/TempDataFolder.h"

#include <QCborArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

const QString kVCards = QStringLiteral(TEST_FIXTURES_DIR "/vcards");

QVariantList directoryFixture()
{
    QFile file(QStringLiteral(TEST_FIXTURES_DIR "/kazoo/directory_users.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("data")).toArray().toVariantList();
}

QStringList names(const QList<UserPtr> &contacts)
{
    QStringList list;
    for (const UserPtr &contact : contacts)
        list << contact->displayName;
    return list;
}

UserPtr byId(const QList<UserPtr> &contacts, const QString &id)
{
    for (const UserPtr &contact : contacts)
        if (contact->userId == id)
            return contact;
    return nullptr;
}

UserPtr historyRecord(const QString &name, const QString &type)
{
    auto record = std::make_shared<User>();
    record->displayName = name;
    record->extension = name;
    record->callType = type;
    return record;
}

class ContactsManagerTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::setValue(MRXContactsManager::kAddressBookFolderKey, kVCards); }

    // A store as the program makes it, once its address book has been read.
    std::unique_ptr<MRXContactsManager> newStore()
    {
        auto store = std::make_unique<MRXContactsManager>(app_, [this] { return now_ = now_.addSecs(60); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return !store->isFetchingAddressBook(); }, 10000));
        return store;
    }

    // Drops the store and the settings held in memory, so the next store reads what reached the disk.
    std::unique_ptr<MRXContactsManager> restart()
    {
        store_.reset();
        AppPaths::setDataFolder(folder_.path());
        return newStore();
    }

    void signIn(const QString &voicemailNumber)
    {
        MRXLoginUser login;
        login.updateLoginUser(QStringLiteral("Mia"), QStringLiteral("Self"), QStringLiteral("1000"),
                              QStringLiteral("me@example.test"), QStringLiteral("u-self"), QStringLiteral("me"));
        login.voicemailNumber = voicemailNumber;
        store_->createLoggedInUserObjectFor(&login);
        store_->updateVoicemailIDForUser(&login);
    }

    TempDataFolder folder_;
    AppManager app_;
    QDateTime now_{QDate(2026, 3, 5), QTime(9, 14)};
    std::unique_ptr<MRXContactsManager> store_ = nullptr;
};

} // namespace

TEST_F(ContactsManagerTest, AddressBookArrivesOnTheGuiThreadWithANotification)
{
    QObject observer;
    QThread *deliveredOn = nullptr;
    qsizetype contactsWhenNotified = -1;
    NotificationCenter::defaultCenter().addObserver(&observer, MRXContactsManager::kDidUpdateLocalContactsNotification,
                                                    [&](const Notification &) {
                                                        deliveredOn = QThread::currentThread();
                                                        contactsWhenNotified = store_->getLocalContacts().size();
                                                    });
    store_ = std::make_unique<MRXContactsManager>(app_);
    EXPECT_TRUE(store_->getLocalContacts().isEmpty());
    store_->fetchAddressBookContacts(); // a second fetch replaces the first: no contact twice
    ASSERT_TRUE(QTest::qWaitFor([&] { return deliveredOn != nullptr; }, 10000));
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(contactsWhenNotified, 7);
    QTest::qWait(0);
    EXPECT_EQ(store_->getLocalContacts().size(), 7);
}

TEST_F(ContactsManagerTest, DirectoryLeavesOutTheSignedInUserAndEntriesWithoutPresence)
{
    store_ = newStore();
    store_->createContactsFromList(directoryFixture(), QStringLiteral("me@example.test"));
    EXPECT_EQ(names(store_->getServerContacts()), (QStringList{"bob Baker", "Alice Archer", "Cher ", "Zed Star"}));
    const UserPtr alice = byId(store_->getServerContacts(), QStringLiteral("u-alice"));
    ASSERT_NE(alice, nullptr);
    EXPECT_EQ(alice->extension, "1002"); // a number in the JSON reads as text
    EXPECT_EQ(alice->userName, "alice");
    EXPECT_EQ(alice->phoneNumbers, QStringList{"1002"});
    EXPECT_EQ(alice->allContacts, (QMap<QString, QString>{{"_$!<Work>!$_", "1002"}}));
    EXPECT_EQ(alice->contactSourceType, User::SourceServer);

    store_->createContactsFromList({}, QStringLiteral("me@example.test")); // nothing to rebuild from
    store_->createContactsFromList(directoryFixture(), QString());
    EXPECT_EQ(store_->getServerContacts().size(), 4);
}

TEST_F(ContactsManagerTest, SignedInUserAndItsVoicemailEntryAddedOnce)
{
    store_ = newStore();
    store_->updateVoicemailIDForUser(nullptr);
    MRXLoginUser stranger;
    store_->updateVoicemailIDForUser(&stranger); // nobody signed in yet: only a log line
    EXPECT_TRUE(store_->getServerContacts().isEmpty());

    signIn(QStringLiteral("*97"));
    const auto &user = app_.loggedInUser();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->displayName, "Mia Self");
    EXPECT_EQ(user->allContacts, (QMap<QString, QString>{{"Work", "1000"}}));
    EXPECT_EQ(user->voicemailNumber, "*97");

    int notifications = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, MRXContactsManager::kDidUpdateLocalContactsNotification,
                                                    [&](const Notification &) { ++notifications; });
    store_->createContactsFromList(directoryFixture(), QStringLiteral("me@example.test"));
    store_->addVoicemailContact();
    store_->createContactsFromList(directoryFixture(), QStringLiteral("me@example.test"));
    store_->addVoicemailContact();
    const QString voicemail = StringTable::text(QStringLiteral("my_voicemail"));
    EXPECT_EQ(names(store_->getServerContacts()).count(voicemail), 1);
    EXPECT_EQ(notifications, 2); // once per rebuilt directory
    EXPECT_EQ(store_->getContactForExtension(QStringLiteral("*97"))->displayName, voicemail);
}

TEST_F(ContactsManagerTest, SpeedDialsComeFirstThenFavouritesByName)
{
    store_ = newStore();
    store_->createContactsFromList(directoryFixture(), QStringLiteral("me@example.test"));
    store_->setPredefinedFavorites(
        QVariantList{QStringList{"Reception", "200"}, QVariantList{"odd"}, QStringList{"Alarm desk", "100"}});
    store_->makeFavorite(true, byId(store_->getAllContacts(), QStringLiteral("u-alice")));
    store_->makeFavorite(true, byId(store_->getAllContacts(), QStringLiteral("u-bob")));
    store_->makeFavorite(true, byId(store_->getAllContacts(), QStringLiteral("twin-1")));

    const QList<UserPtr> favorites = store_->getContactsForType(MRXContactsManager::FavoriteContacts);
    EXPECT_EQ(names(favorites), (QStringList{"Reception", "Alarm desk", "Alice Archer", "bob Baker", "Tina Twin"}));
    EXPECT_TRUE(favorites[0]->xtraPredefined);
    EXPECT_EQ(favorites[0]->userId, "pre200");
    EXPECT_EQ(favorites[0]->allContacts, (QMap<QString, QString>{{"_$!<Main>!$_", "200"}}));

    for (const QVariant &notPairs :
         {QVariant(QVariantMap{{"a", "1"}}), QVariant(QStringList{"Reception", "200"}), QVariant(QVariantList{})}) {
        store_->setPredefinedFavorites(notPairs);
        EXPECT_EQ(names(store_->getFavoriteContacts()), (QStringList{"Alice Archer", "bob Baker", "Tina Twin"}));
    }
}

TEST_F(ContactsManagerTest, FavouriteIdsMatchExactlyAndPersist)
{
    store_ = newStore();
    store_->createContactsFromList(directoryFixture(), QStringLiteral("me@example.test"));
    store_->makeFavorite(true, byId(store_->getLocalContacts(), QStringLiteral("*")));
    EXPECT_EQ(names(store_->getFavoriteContacts()), QStringList{"Sam Star"}); // "*" is no pattern
    EXPECT_EQ(UserDefaults::value(QStringLiteral("Favorites Contacts")).toStringList(), QStringList{"*"});

    store_->makeFavorite(true, byId(store_->getServerContacts(), QStringLiteral("u*")));
    store_ = restart();
    store_->createContactsFromList(directoryFixture(), QStringLiteral("me@example.test"));
    EXPECT_EQ(names(store_->getFavoriteContacts()), (QStringList{"Sam Star", "Zed Star"}));

    store_->makeFavorite(false, byId(store_->getLocalContacts(), QStringLiteral("*")));
    EXPECT_EQ(UserDefaults::value(QStringLiteral("Favorites Contacts")).toStringList(), QStringList{"u*"});
    store_->clearAllFavoriteContacts();
    EXPECT_TRUE(store_->getFavoriteContacts().isEmpty());
    EXPECT_FALSE(UserDefaults::contains(QStringLiteral("Favorites Contacts")));
}

TEST_F(ContactsManagerTest, ListsAreSortedByNameIgnoringCase)
{
    store_ = newStore();
    store_->createContactsFromList(directoryFixture(), QStringLiteral("me@example.test"));
    EXPECT_EQ(names(store_->getContactsForType(MRXContactsManager::ServerContacts)),
              (QStringList{"Alice Archer", "bob Baker", "Cher ", "Zed Star"}));
    const QStringList all = names(store_->getContactsForType(MRXContactsManager::AllContacts));
    EXPECT_EQ(all.size(), 11);
    EXPECT_EQ(all.first(), "Acme Plumbing");
    EXPECT_EQ(all.last(), "Zed Star");
    EXPECT_TRUE(store_->getContactsForType(3004).isEmpty());
}

TEST_F(ContactsManagerTest, LookUpByNumberPrefersTheAddressBook)
{
    store_ = newStore();
    store_->createContactsFromList(directoryFixture(), QStringLiteral("me@example.test"));
    EXPECT_EQ(store_->getContactForExtension(QStringLiteral("4444"))->userId, "photo-1");
    EXPECT_EQ(store_->getContactForExtension(QStringLiteral("1001"))->userId, "u-bob");
    EXPECT_EQ(store_->getContactForExtension(QStringLiteral("333")),
              nullptr); // address-book cards match by extension only
    EXPECT_EQ(store_->getContactForExtension(QString()), nullptr);

    const UserPtr known = store_->getMeTheContactForVoIPCall(QStringLiteral("sip display"), QStringLiteral("1001"),
                                                             QStringLiteral("incoming"));
    EXPECT_EQ(known->displayName, "bob Baker");
    EXPECT_EQ(known->callType, "incoming");
    const UserPtr stranger = store_->getMeTheContactForVoIPCall(QStringLiteral("Caller"), QStringLiteral("5550"),
                                                                QStringLiteral("missed"));
    EXPECT_EQ(stranger->displayName, "Caller");
    EXPECT_EQ(stranger->extension, "5550");
    EXPECT_FALSE(stranger->avatarImage.isNull());
    EXPECT_EQ(store_->getMeTheContactForVoIPCall(QStringLiteral("Caller"), QString(), QStringLiteral("missed")),
              nullptr);
}

TEST_F(ContactsManagerTest, HistoryKeepsTheTwentyNewestAcrossRestarts)
{
    store_ = newStore();
    for (int i = 1; i <= 21; ++i)
        store_->saveContact(historyRecord(QStringLiteral("call %1").arg(i), i % 2 ? "outgoing" : "missed"));
    EXPECT_EQ(store_->getSavedContacts().size(), 20);
    EXPECT_EQ(store_->getSavedContacts().first()->displayName, "call 21");
    EXPECT_EQ(store_->getSavedContacts().first()->callTime, "05 Mar,09:35AM");

    store_ = restart();
    const QList<UserPtr> history = store_->getSavedContacts();
    ASSERT_EQ(history.size(), 20);
    EXPECT_EQ(history.first()->displayName, "call 21");
    EXPECT_EQ(history.last()->displayName, "call 2");

    EXPECT_EQ(store_->getSavedContactsForSearchString(QStringLiteral("MiSs")).size(), 10);
    EXPECT_EQ(store_->getSavedContactsForSearchString(QStringLiteral("09:35am")).size(), 1);
    EXPECT_EQ(store_->getSavedContactsForSearchString(QString()).size(), 20);

    store_->clearAllSavedContacts();
    EXPECT_FALSE(UserDefaults::contains(QStringLiteral("callHistory")));
    EXPECT_TRUE(newStore()->getSavedContacts().isEmpty());
}

TEST_F(ContactsManagerTest, AfternoonCallsReadPm)
{
    now_ = QDateTime(QDate(2026, 11, 30), QTime(15, 4));
    store_ = newStore();
    store_->saveContact(historyRecord(QStringLiteral("late"), QStringLiteral("incoming")));
    EXPECT_EQ(store_->getSavedContacts().first()->callTime, "30 Nov,03:05PM");
}

TEST_F(ContactsManagerTest, UnreadableHistoryNeverCrashesAndKeepsWhatDecodes)
{
    UserDefaults::setValue(QStringLiteral("callHistory"), QByteArray("\x00\xff garbage", 10));
    EXPECT_TRUE(newStore()->getSavedContacts().isEmpty());

    QCborMap document;
    document.insert(QStringLiteral("version"), 1);
    QCborArray root;
    root.append(historyRecord(QStringLiteral("kept"), QStringLiteral("missed"))->encode());
    root.append(QStringLiteral("not a record"));
    document.insert(QStringLiteral("root"), root);
    UserDefaults::setValue(QStringLiteral("callHistory"), QCborValue(document).toCbor());
    store_ = newStore();
    EXPECT_EQ(names(store_->getSavedContacts()), QStringList{"kept"});
    store_->saveContact(historyRecord(QStringLiteral("new"), QStringLiteral("outgoing")));
    EXPECT_EQ(names(restart()->getSavedContacts()), (QStringList{"new", "kept"}));
}
