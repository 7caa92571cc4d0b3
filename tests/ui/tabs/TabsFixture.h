/*
 * Shared helpers and a gtest fixture for the tab tests. SetUp copies three vCards into a new
 * address-book folder inside a temporary data folder, points the user defaults at that folder and
 * sets the logged-in user to null. A test then calls makeStore, which builds the contact manager
 * and waits for its fetch, and may call loadDirectory to add the JSON directory entries.
 * environment() joins the store, the app manager and BannerRecorder into a TabEnvironment whose
 * callbacks append to calls_ and openedUrls_. loadDirectory and environment dereference contacts_,
 * so makeStore must run first.
 */
#pragma once

#include "base/AppPaths.h"
#include "base/UserDefaults.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "signin/MRXRootScreen.h"
#include "support/TempDataFolder.h"
#include "ui/tabs/TabEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>
// Shows the widget at the size of the main window's tab area.
inline void showAtTabSize(QWidget &widget)
{
    widget.resize(364, 560);
    widget.show();
    QCoreApplication::processEvents();
}

// Every control a keyboard can reach carries a name for screen readers.
inline void expectNamedControls(QWidget &screen)
{
    for (QWidget *control : screen.findChildren<QWidget *>()) {
        // Hidden controls and scroll bars are skipped even when focusable; a failure reports the
        // control's class name.
        if (control->isVisible() && control->focusPolicy() != Qt::NoFocus && !control->inherits("QScrollBar")) {
            EXPECT_FALSE(control->accessibleName().isEmpty()) << control->metaObject()->className();
        }
    }
}

// Writes the widget as it shows now to build/screenshots/NAME.png.
inline void screenshot(QWidget &widget, const QString &name)
{
    // Pending events run first so layout and painting reach the widget before grab(); mkpath
    // creates the folder if it does not yet exist.
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    EXPECT_TRUE(widget.grab().save(QStringLiteral(SCREENSHOT_DIR "/") + name + QStringLiteral(".png")));
}

// A root screen that records the banners the tabs show.
class BannerRecorder : public MRXRootScreen {
public:
    bool showToastWithMessage(const QString &message, bool, int type, int) override
    {
        // Each toast is recorded as "message (type)", so "Saved" with type 2 gives "Saved (2)";
        // the other arguments are ignored.
        banners << QStringLiteral("%1 (%2)").arg(message).arg(type);
        return true;
    }
    bool removeToastView() override
    {
        banners << QStringLiteral("removed");
        return true;
    }
    bool didLogout() override
    {
        banners << kLoggedOutHeader;
        return true;
    }
    // didLogout appends this constant, so tests can compare banners against it rather than
    // retyping the text.
    static inline const QString kLoggedOutHeader = QStringLiteral("signed-out header");
    QStringList banners;
};

// A real contact store over an address book of three cards (only an organisation, no number, work
// home and mobile) and the directory the fake Kazoo server answers; calls and mail links recorded.
class TabsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString book = data_.filePath(QStringLiteral("book"));
        QDir().mkpath(book);
        // QFile::copy does not overwrite, so each card lands once in the new folder.
        for (const QString &card : {QStringLiteral(TEST_FIXTURES_DIR "/vcards/organisation_only.vcf"),
                                    QStringLiteral(TEST_FIXTURES_DIR "/vcards/no_number.vcf"),
                                    QStringLiteral(TEST_FIXTURES_DIR "/tabs/three_numbers.vcf")})
            QFile::copy(card, book + QLatin1Char('/') + QFileInfo(card).fileName());
        // This must be set before makeStore, because the contact manager is built afterwards
        // against this folder.
        UserDefaults::setValue(MRXContactsManager::kAddressBookFolderKey, book);
        app_.setLoggedInUser(nullptr);
    }

    void makeStore(CallHistory::Clock clock = &QDateTime::currentDateTime)
    {
        contacts_ = std::make_unique<MRXContactsManager>(app_, std::move(clock));
        // The default clock is the current time; a test can pass a fixed one. The wait gives up
        // after 10000 ms.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !contacts_->isFetchingAddressBook(); }, 10000));
    }

    void loadDirectory()
    {
        QFile file(QStringLiteral(TEST_FIXTURES_DIR "/kazoo/directory_users.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QVariantList entries
            = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("data")).toArray().toVariantList();
        contacts_->createContactsFromList(entries, QStringLiteral("me@example.test"));
    }

    TabEnvironment environment()
    {
        return {.contacts = *contacts_,
                .appManager = app_,
                .rootScreen = banners_,
                .placeCall =
                    [this](const QString &number, const UserPtr &contact) {
                        // A call is recorded as "number -> name", with an empty name for a null
                        // contact, for example "101 -> ".
                        calls_ << number + QStringLiteral(" -> ") + (contact ? contact->displayName : QString());
                    },
                .openUrl = [this](const QUrl &url) { openedUrls_ << url.toString(); },
                .rowAnimation = std::chrono::milliseconds(0),
                .expansionDelay = std::chrono::milliseconds(0),
                .retryAfterSignOut = std::chrono::milliseconds(0)};
    }

    TempDataFolder data_;
    AppManager app_;
    BannerRecorder banners_;
    // contacts_ stays null until makeStore runs.
    std::unique_ptr<MRXContactsManager> contacts_;
    QStringList calls_;
    QStringList openedUrls_;
};
