/*
 * Tests the contacts tab over TabsFixture's store, which holds the directory and one predefined
 * favourite, Reception at 200. The tests drive the tab as a user would: through the filter
 * buttons, the search field, mouse clicks on rows and stars, the keyboard and the accessibility
 * tree. They then read back the rows the model holds, which row is tall, the expanded cell, and
 * the calls and opened URLs the fixture records in calls_ and openedUrls_. Several tests also save
 * screenshots of the states they reach.
 */
#include "TabsFixture.h"

#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "ui/AccessibleControls.h"
#include "ui/tabs/ContactListModel.h"
#include "ui/tabs/ContactRowDelegate.h"
#include "ui/tabs/ContactsViewController.h"
#include "ui/tabs/MRXCustomContactTableViewCell.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

namespace {

// Reads the model's current contacts, after filter and search, so a test can compare the whole
// shown list, in order, at once.
QStringList shownNames(const ContactsViewController &tab)
{
    QStringList names;
    for (const UserPtr &contact : tab.rows()->contacts())
        names << contact->displayName;
    return names;
}

// The row of the first shown contact with this display name, or -1 when none is shown. The cast is
// needed because QStringList::indexOf returns qsizetype.
int rowOf(const ContactsViewController &tab, const QString &name)
{
    const QStringList names = shownNames(tab);
    return static_cast<int>(names.indexOf(name));
}

// The node named NAME below ROOT in the accessibility tree, reached by going down from ROOT; each
// node on the way names its parent and knows its own index there, as a screen reader relies on.
QAccessibleInterface *accessibleNamed(QAccessibleInterface *root, const QString &name)
{
    // Depth-first and in order: a child is checked and then searched below before its next
    // sibling, so the first match in that order is returned. The two EXPECTs check every node
    // passed on the way, not only the one found.
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        // Null children are skipped rather than dereferenced.
        if (!child)
            continue;
        EXPECT_EQ(child->parent(), root) << child->text(QAccessible::Name).toStdString();
        EXPECT_EQ(root->indexOfChild(child), i) << child->text(QAccessible::Name).toStdString();
        if (child->text(QAccessible::Name) == name)
            return child;
        if (QAccessibleInterface *found = accessibleNamed(child, name))
            return found;
    }
    // No node below ROOT has the name; the collapsed-row test relies on this to show the number
    // buttons have left the tree.
    return nullptr;
}

class ContactsViewControllerTest : public TabsFixture {
protected:
    void SetUp() override
    {
        // The base setup runs first, then the store is made, and only then is the directory loaded
        // into it.
        TabsFixture::SetUp();
        makeStore();
        loadDirectory();
        // One favourite, given as a [name, number] pair; it shows as "Reception" in the favourites
        // list and calls "200".
        contacts_->setPredefinedFavorites(
            QVariantList{QVariantList{QStringLiteral("Reception"), QStringLiteral("200")}});
    }

    // Both helpers take the row's rectangle from the view at click time, so they follow rows that
    // moved or grew when another row expanded. This click lands 60 pixels left of the row's
    // centre.
    void clickRow(ContactsViewController &tab, int row)
    {
        const QRect rect = tab.listView()->visualRect(tab.rows()->index(row));
        QTest::mouseClick(tab.listView()->viewport(), Qt::LeftButton, {}, rect.center() - QPoint(60, 0));
    }

    // Aims at the centre of the star area that ContactRowDelegate::starRect derives from the row's
    // rectangle.
    void clickStar(ContactsViewController &tab, int row)
    {
        const QRect rect = tab.listView()->visualRect(tab.rows()->index(row));
        QTest::mouseClick(tab.listView()->viewport(), Qt::LeftButton, {}, ContactRowDelegate::starRect(rect).center());
    }
};

// The cases with contacts come first on purpose: an empty case clears the contacts and favourites
// and never restores them, so every case after it sees an empty store.
TEST_F(ContactsViewControllerTest, EachListShowsItsContactsOrItsEmptyMessage)
{
    struct Case {
        const char *name;
        int type;
        bool withContacts;
        QStringList expected;
        QString emptyKey;
    };
    // The all list holds the four directory contacts plus Acme Plumbing and Tam Nguyen. Its
    // expected order ignores case ("bob Baker" sits between Alice and Cher), and "Cher " keeps its
    // trailing space as stored.
    const QList<Case> cases = {
        {"all",
         MRXContactsManager::AllContacts,
         true,
         {"Acme Plumbing", "Alice Archer", "bob Baker", "Cher ", "Tam Nguyen", "Zed Star"},
         {}},
        {"corporate", MRXContactsManager::ServerContacts, true, {"Alice Archer", "bob Baker", "Cher ", "Zed Star"}, {}},
        {"favourites with a speed dial", MRXContactsManager::FavoriteContacts, true, {"Reception"}, {}},
        {"empty favourites", MRXContactsManager::FavoriteContacts, false, {}, "make_a_contact_favourite"},
        {"empty corporate", MRXContactsManager::ServerContacts, false, {}, "please_sign_in_to_see_contacts"},
        {"empty all", MRXContactsManager::AllContacts, false, {}, "you_have_no_contacts"},
    };
    for (const Case &c : cases) {
        // To empty every list, the contacts and favourites are cleared and the address-book folder
        // is pointed at a path that does not exist under the data folder. The refetch is then
        // awaited for up to 10 seconds.
        if (!c.withContacts) {
            contacts_->clearContacts();
            contacts_->setPredefinedFavorites({});
            UserDefaults::setValue(MRXContactsManager::kAddressBookFolderKey, data_.filePath("none"));
            contacts_->fetchAddressBookContacts();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !contacts_->isFetchingAddressBook(); }, 10000));
        }
        // A new tab for each case, so each one starts from the tab's default state and reads the
        // store as it is now.
        ContactsViewController tab(environment());
        showAtTabSize(tab);
        QTest::mouseClick(tab.filterButton(c.type), Qt::LeftButton);
        EXPECT_EQ(tab.contactTypeSelected(), c.type) << c.name;
        EXPECT_EQ(shownNames(tab), c.expected) << c.name;
        // The list and search field show only when rows exist; otherwise the empty label shows,
        // with a text of its own for each list.
        EXPECT_EQ(tab.listView()->isVisible(), !c.expected.isEmpty()) << c.name;
        EXPECT_EQ(tab.searchField()->isVisible(), !c.expected.isEmpty()) << c.name;
        EXPECT_EQ(tab.emptyListLabel()->isVisible(), c.expected.isEmpty()) << c.name;
        if (!c.emptyKey.isEmpty()) {
            EXPECT_EQ(tab.emptyListLabel()->text(), StringTable::text(c.emptyKey)) << c.name;
        }
        EXPECT_TRUE(tab.filterButton(c.type)->isChecked()) << c.name;
        // Screenshots are taken only for the all list, named by whether it had contacts.
        if (c.type == MRXContactsManager::AllContacts)
            screenshot(tab, c.withContacts ? QStringLiteral("contacts_all") : QStringLiteral("contacts_empty"));
    }
}

// Matching ignores case and covers the display name and e-mail address. "1002", Alice's number,
// matches nothing, and the empty text brings back all six.
TEST_F(ContactsViewControllerTest, SearchMatchesNameOrEmailInAnyCase)
{
    const struct {
        const char *text;
        QStringList expected;
    } cases[] = {
        {"ALICE", {"Alice Archer"}},
        {"bob@EXAMPLE", {"bob Baker"}},
        {"acme", {"Acme Plumbing"}},
        {"tam@", {"Tam Nguyen"}},
        {"1002", {}}, // the tab searches names and addresses only
        {"nobody", {}},
        {"", {"Acme Plumbing", "Alice Archer", "bob Baker", "Cher ", "Tam Nguyen", "Zed Star"}},
    };
    ContactsViewController tab(environment());
    showAtTabSize(tab);
    for (const auto &c : cases) {
        // Ctrl+A then Backspace clears the field through the keyboard, so each case types into an
        // empty search.
        QTest::keyClick(tab.searchField(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(tab.searchField(), Qt::Key_Backspace);
        QTest::keyClicks(tab.searchField(), QString::fromLatin1(c.text));
        EXPECT_EQ(shownNames(tab), c.expected) << c.text;
        // Unlike an empty list, a search with no match keeps the list view shown. The empty label
        // appears beside it, with no_matching_contacts as its accessible name.
        EXPECT_TRUE(tab.listView()->isVisible()) << c.text;
        EXPECT_EQ(tab.emptyListLabel()->isVisible(), c.expected.isEmpty()) << c.text;
        if (c.expected.isEmpty()) {
            EXPECT_EQ(tab.emptyListLabel()->accessibleName(), StringTable::text("no_matching_contacts")) << c.text;
        }
    }
    // Leaves "a" in the field for the searching screenshot.
    tab.searchField()->clear();
    QTest::keyClicks(tab.searchField(), QStringLiteral("a"));
    screenshot(tab, QStringLiteral("contacts_searching"));
}

TEST_F(ContactsViewControllerTest, ARowsAccessibilityActionExpandsAndCollapsesItAsAClickDoes)
{
    AccessibleControls::install();
    ContactsViewController tab(environment());
    showAtTabSize(tab);
    const int tam = rowOf(tab, "Tam Nguyen");
    // The row is reached as the screen reader reaches it, as cell (row, 0) of the list's
    // accessible table.
    QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(tab.listView())->tableInterface();
    ASSERT_NE(table, nullptr);
    const auto pressRow = [&] {
        QAccessibleActionInterface *actions = table->cellAt(tam, 0)->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_FALSE(actions->actionNames().isEmpty());
        // Runs the cell's first action; qWait(0) then processes pending events, so any work that
        // the action queued has finished before the checks.
        actions->doAction(actions->actionNames().constFirst());
        QTest::qWait(0);
    };
    pressRow();
    EXPECT_EQ(tab.rows()->tallRow(), tam);
    ASSERT_NE(tab.expandedCell(), nullptr);
    EXPECT_EQ(tab.expandedCell()->user()->displayName, "Tam Nguyen");
    pressRow();
    EXPECT_EQ(tab.rows()->tallRow(), -1) << "pressed again, the row collapses";
    // Expanding or collapsing a row never places a call.
    EXPECT_TRUE(calls_.isEmpty());
}

TEST_F(ContactsViewControllerTest, TheExpandedRowsNumbersArePressedThroughTheAccessibilityTreeAsAClickDoes)
{
    struct Case {
        QString label;
        QString number;
    };
    // Tam Nguyen's three numbers, in the slot order work, home, mobile.
    const QList<Case> cases = {
        {"work", "+1 555 0101"},
        {"home", "+1 555 0202"},
        {"mobile", "+1 555 0303"},
    };
    AccessibleControls::install();
    ContactsViewController tab(environment());
    showAtTabSize(tab);
    QAccessibleInterface *tabNode = QAccessible::queryAccessibleInterface(&tab);
    // A number button's accessible name joins three texts with spaces: accessible_call's text,
    // phone_label_work's text, and "+1 555 0101" for the work case.
    const auto nameOf = [](const Case &c) {
        return StringTable::text("accessible_call") + ' ' + StringTable::text("phone_label_" + c.label) + ' '
            + c.number;
    };
    const int tam = rowOf(tab, "Tam Nguyen");
    // didSelectRow on a collapsed row expands it; the same call on the expanded row further down
    // collapses it again.
    tab.didSelectRow(tam);
    for (const Case &c : cases) {
        QAccessibleInterface *number = accessibleNamed(tabNode, nameOf(c));
        ASSERT_NE(number, nullptr) << c.label.toStdString();
        EXPECT_EQ(number->role(), QAccessible::Button) << c.label.toStdString();
        EXPECT_FALSE(number->state().invisible) << c.label.toStdString();
        QAccessibleActionInterface *actions = number->actionInterface();
        ASSERT_NE(actions, nullptr) << c.label.toStdString();
        // Cleared before each press, so the check sees only that press's call, recorded as "number
        // -> name".
        calls_.clear();
        actions->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(calls_, QStringList{c.number + " -> Tam Nguyen"}) << c.label.toStdString();
    }
    tab.didSelectRow(tam);
    ASSERT_EQ(tab.expandedCell(), nullptr);
    for (const Case &c : cases) {
        // Once the row collapses, none of the number nodes can be found in the tree.
        EXPECT_EQ(accessibleNamed(tabNode, nameOf(c)), nullptr) << "collapsed: " << c.label.toStdString();
    }
}

// tallRow is the one tall row, or -1 when there is none. Clicking another row moves the expansion
// there, clicking the expanded row again collapses it, and switching lists collapses too.
TEST_F(ContactsViewControllerTest, OneRowIsExpandedAtATime)
{
    ContactsViewController tab(environment());
    showAtTabSize(tab);
    const int tam = rowOf(tab, "Tam Nguyen");
    const int alice = rowOf(tab, "Alice Archer");

    clickRow(tab, tam);
    EXPECT_EQ(tab.rows()->tallRow(), tam);
    // The tall row's height is the model's kExpandedHeight.
    EXPECT_EQ(tab.rows()->heightOfRow(tam), ContactListModel::kExpandedHeight);
    ASSERT_NE(tab.expandedCell(), nullptr);
    EXPECT_EQ(tab.expandedCell()->user()->displayName, "Tam Nguyen");
    screenshot(tab, QStringLiteral("contacts_row_expanded"));

    clickRow(tab, alice);
    EXPECT_EQ(tab.rows()->tallRow(), alice);
    ASSERT_NE(tab.expandedCell(), nullptr);
    EXPECT_EQ(tab.expandedCell()->user()->displayName, "Alice Archer");

    clickRow(tab, alice);
    EXPECT_EQ(tab.rows()->tallRow(), -1);
    EXPECT_EQ(tab.expandedCell(), nullptr);

    clickRow(tab, tam);
    QTest::mouseClick(tab.filterButton(MRXContactsManager::ServerContacts), Qt::LeftButton);
    EXPECT_EQ(tab.rows()->tallRow(), -1) << "switching lists collapses";
    EXPECT_EQ(tab.expandedCell(), nullptr);
    EXPECT_TRUE(calls_.isEmpty());
}

// Row 0 of the favourites list is the predefined Reception entry. Clicking it calls 200 at once,
// with no expansion and no selection.
TEST_F(ContactsViewControllerTest, ASpeedDialCallsAtOnceAndNeverExpands)
{
    ContactsViewController tab(environment());
    showAtTabSize(tab);
    QTest::mouseClick(tab.filterButton(MRXContactsManager::FavoriteContacts), Qt::LeftButton);
    clickRow(tab, 0);
    EXPECT_EQ(calls_, QStringList{"200 -> Reception"});
    EXPECT_EQ(tab.rows()->tallRow(), -1);
    EXPECT_EQ(tab.expandedCell(), nullptr);
    EXPECT_EQ(tab.selectedRow(), -1);
}

// Each slot shows its label in the fixed order work, home, mobile. A missing number or e-mail
// address shows "...." and its button is disabled; Acme Plumbing has only a work number and no
// e-mail address.
TEST_F(ContactsViewControllerTest, ExpandedRowShowsNumbersInLabelOrderWithPlaceholders)
{
    struct Case {
        QString name;
        QStringList labels;
        QStringList numbers;
        QList<bool> enabled;
        QString email;
    };
    const QList<Case> cases = {
        {"Tam Nguyen",
         {"work", "home", "mobile"},
         {"+1 555 0101", "+1 555 0202", "+1 555 0303"},
         {true, true, true},
         "tam@example.test"},
        {"Acme Plumbing", {"work", "home", "mobile"}, {"+1 555 0100", "....", "...."}, {true, false, false}, "...."},
        {"Alice Archer",
         {"work", "home", "mobile"},
         {"1002", "....", "...."},
         {true, false, false},
         "alice@example.test"},
    };
    ContactsViewController tab(environment());
    showAtTabSize(tab);
    for (const Case &c : cases) {
        tab.didSelectRow(rowOf(tab, c.name));
        MRXCustomContactTableViewCell *cell = tab.expandedCell();
        ASSERT_NE(cell, nullptr) << c.name.toStdString();
        // Each case lists one label, one number and one enabled state per slot.
        for (int slot = 0; slot < MRXCustomContactTableViewCell::kNumberSlots; ++slot) {
            EXPECT_EQ(cell->numberLabel(slot)->text(), StringTable::text("phone_label_" + c.labels[slot]))
                << c.name.toStdString();
            EXPECT_EQ(cell->numberButton(slot)->text(), c.numbers[slot]) << c.name.toStdString();
            EXPECT_EQ(cell->numberButton(slot)->isEnabled(), c.enabled[slot]) << c.name.toStdString();
        }
        EXPECT_EQ(cell->emailButton()->text(), c.email) << c.name.toStdString();
        EXPECT_EQ(cell->emailButton()->isEnabled(), c.email != "....") << c.name.toStdString();
    }
}

TEST_F(ContactsViewControllerTest, NumberButtonsCallAndTheMailButtonOpensAMail)
{
    ContactsViewController tab(environment());
    showAtTabSize(tab);
    tab.didSelectRow(rowOf(tab, "Tam Nguyen"));
    MRXCustomContactTableViewCell *cell = tab.expandedCell();
    ASSERT_NE(cell, nullptr);
    // Enter and Leave are sent to the button directly, which changes its hover colour without
    // moving the real mouse.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(cell->numberButton(1), &enter);
    EXPECT_TRUE(cell->numberButton(1)->styleSheet().contains("#0066ff")) << "the number under the mouse is blue";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(cell->numberButton(1), &leave);
    EXPECT_FALSE(cell->numberButton(1)->styleSheet().contains("#0066ff"));
    // Slot 1 is the home number, so the call goes to +1 555 0202.
    QTest::mouseClick(cell->numberButton(1), Qt::LeftButton);
    EXPECT_EQ(calls_, QStringList{"+1 555 0202 -> Tam Nguyen"});
    QTest::mouseClick(cell->emailButton(), Qt::LeftButton);
    // The e-mail button opens a mailto: URL, which the fixture records in place of opening it.
    EXPECT_EQ(openedUrls_, QStringList{"mailto:tam@example.test"});
    // Tam Nguyen is a personal contact, so only the personal label shows.
    EXPECT_FALSE(cell->corporateLabel()->isVisible());
    EXPECT_TRUE(cell->personalContactLabel()->isVisible());
    expectNamedControls(*cell);
}

// Favourites are stored under "Favorites Contacts" as contact ids, such as "u-alice". A star click
// in the all list adds one, and a second click in the favourites list removes it from the list and
// from the store. Toggling the expanded row's favourite button twice in the all list leaves her
// unmarked, and her row stays.
TEST_F(ContactsViewControllerTest, UnmarkingAFavouriteRemovesItFromTheFavouritesOnly)
{
    ContactsViewController tab(environment());
    showAtTabSize(tab);
    clickStar(tab, rowOf(tab, "Alice Archer"));
    EXPECT_TRUE(UserDefaults::value("Favorites Contacts").toStringList().contains("u-alice"));
    EXPECT_EQ(tab.expandedCell(), nullptr) << "a star click does not expand";

    QTest::mouseClick(tab.filterButton(MRXContactsManager::FavoriteContacts), Qt::LeftButton);
    // A newly marked favourite follows the predefined one.
    EXPECT_EQ(shownNames(tab), (QStringList{"Reception", "Alice Archer"}));
    screenshot(tab, QStringLiteral("contacts_favourites"));
    clickStar(tab, rowOf(tab, "Alice Archer"));
    EXPECT_EQ(shownNames(tab), QStringList{"Reception"});
    EXPECT_FALSE(UserDefaults::value("Favorites Contacts").toStringList().contains("u-alice"));

    QTest::mouseClick(tab.filterButton(MRXContactsManager::AllContacts), Qt::LeftButton);
    tab.didSelectRow(rowOf(tab, "Alice Archer"));
    ASSERT_NE(tab.expandedCell(), nullptr);
    QTest::mouseClick(tab.expandedCell()->favoriteButton(), Qt::LeftButton);
    QTest::mouseClick(tab.expandedCell()->favoriteButton(), Qt::LeftButton);
    EXPECT_TRUE(shownNames(tab).contains("Alice Archer")) << "in the all list the row stays";
    EXPECT_FALSE(UserDefaults::value("Favorites Contacts").toStringList().contains("u-alice"));
}

TEST_F(ContactsViewControllerTest, ReloadsAndCollapsesWhenTheStoreChanges)
{
    // Starts from an empty store: the directory is cleared and the address-book folder points at a
    // path that does not exist.
    contacts_->clearContacts();
    UserDefaults::setValue(MRXContactsManager::kAddressBookFolderKey, data_.filePath("none"));
    contacts_->fetchAddressBookContacts();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !contacts_->isFetchingAddressBook(); }, 10000));
    ContactsViewController tab(environment());
    showAtTabSize(tab);
    ASSERT_TRUE(tab.emptyListLabel()->isVisible());

    // Pointing the folder at "book" and fetching again refills the tab with no other step; the
    // wait ends once two rows show.
    UserDefaults::setValue(MRXContactsManager::kAddressBookFolderKey, data_.filePath("book"));
    contacts_->fetchAddressBookContacts();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.rows()->rowCount() == 2; }, 10000));
    EXPECT_TRUE(tab.listView()->isVisible()) << "the table shows once contacts arrive";
    EXPECT_FALSE(tab.emptyListLabel()->isVisible());

    tab.didSelectRow(0);
    // A local-contacts update notification makes the tab reload and drop the expanded row.
    NotificationCenter::defaultCenter().post(MRXContactsManager::kDidUpdateLocalContactsNotification);
    EXPECT_EQ(tab.rows()->tallRow(), -1);
    EXPECT_EQ(tab.expandedCell(), nullptr);
}

// The directory loaded after the tab is already showing the corporate list fills that list without
// any other step.
TEST_F(ContactsViewControllerTest, TheDirectoryArrivingAfterSignInFillsTheShownList)
{
    contacts_->clearContacts();
    ContactsViewController tab(environment());
    showAtTabSize(tab);
    QTest::mouseClick(tab.filterButton(MRXContactsManager::ServerContacts), Qt::LeftButton);
    ASSERT_TRUE(tab.emptyListLabel()->isVisible());
    loadDirectory();
    EXPECT_EQ(shownNames(tab), (QStringList{"Alice Archer", "bob Baker", "Cher ", "Zed Star"}));
    EXPECT_TRUE(tab.listView()->isVisible());
}

// Down moves the current row from 0 to 1 (Alice Archer in the sorted all list), Space expands it,
// and Return calls her first number, 1002.
TEST_F(ContactsViewControllerTest, KeyboardMovesExpandsAndCalls)
{
    ContactsViewController tab(environment());
    showAtTabSize(tab);
    tab.listView()->setFocus();
    tab.listView()->setCurrentIndex(tab.rows()->index(0));
    QTest::keyClick(tab.listView(), Qt::Key_Down);
    EXPECT_EQ(tab.listView()->currentIndex().row(), 1);
    QTest::keyClick(tab.listView(), Qt::Key_Space);
    EXPECT_EQ(tab.rows()->tallRow(), 1);
    QTest::keyClick(tab.listView(), Qt::Key_Return);
    EXPECT_EQ(calls_, QStringList{"1002 -> Alice Archer"});
    expectNamedControls(tab);
}

} // namespace
