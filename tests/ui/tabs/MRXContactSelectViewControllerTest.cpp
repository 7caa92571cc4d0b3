/*
 * Tests the contact picker and its detail screen against the fixture's contact store and
 * directory. Typed searches filter the rows, address-book rows carry a tag in both their shown and
 * accessible text, and a click or Enter on a row opens a detail screen whose number buttons post
 * the chosen number. SetUp must build the store and directory and register the selection observer
 * before any picker exists, because the observer's lambda appends each posted object to chosen_.
 * Tests clear chosen_ before a click and compare it afterwards. The detail screen is reached
 * through the picker's detail() and closed with its back button, and its deletion is deferred.
 */
#include "TabsFixture.h"

#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "ui/tabs/ContactPickerModel.h"
#include "ui/tabs/MRXContactDetailViewController.h"
#include "ui/tabs/MRXContactSelectViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

class ContactPickerTest : public TabsFixture {
protected:
    void SetUp() override
    {
        TabsFixture::SetUp();
        makeStore();
        loadDirectory();
        // The lambda captures this, so chosen_ keeps collecting across one test until a test
        // clears it.
        NotificationCenter::defaultCenter().addObserver(
            &observer_, MRXContactDetailViewController::kContactDidSelectNotification,
            [this](const Notification &n) { chosen_ << n.object.toString(); });
    }

    // Renders each row as the contact's display name, a space, and the number that row shows, for
    // example "Tam Nguyen +1 555 0202" when the search matched Tam's second number.
    QStringList shownRows(const MRXContactSelectViewController &picker)
    {
        QStringList rows;
        for (int row = 0; row < picker.rows()->rowCount(); ++row)
            rows << picker.rows()->contact(row)->displayName + " " + picker.rows()->shownNumber(row);
        return rows;
    }

    QObject observer_;
    QStringList chosen_;
};

TEST_F(ContactPickerTest, SearchesNameExtensionAndEveryNumberWithATypedNumberRow)
{
    MRXContactSelectViewController picker(contacts_.get());
    // Switching to the transfer type before showing is what gives the title label the "transfer"
    // string checked next.
    picker.setContactSelectViewType(MRXContactSelectViewController::TransferView);
    EXPECT_EQ(picker.titleLabel()->text(), StringTable::text("transfer"));
    showAtTabSize(picker);
    const struct {
        const char *text;
        QStringList expected;
    } cases[] = {
        {"aLiCe", {"Alice Archer 1002"}},         {"1001", {"bob Baker 1001"}}, {"0202", {"Tam Nguyen +1 555 0202"}},
        {"555 0303", {"Tam Nguyen +1 555 0303"}}, {"777", {"777 777"}},
    };
    for (const auto &c : cases) {
        // Setting the text filters at once, so each comparison sees only that case's rows.
        picker.searchField()->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(shownRows(picker), c.expected) << c.text;
    }
    screenshot(picker, QStringLiteral("picker_typed_number"));
    picker.searchField()->clear();
    // With the search cleared, all six rows return.
    EXPECT_EQ(picker.rows()->rowCount(), 6);
    // A typed-number search must add no record and put no number on the stored contacts.
    EXPECT_EQ(contacts_->getLocalContacts().size(), 2);
    for (const UserPtr &contact : contacts_->getLocalContacts())
        EXPECT_TRUE(contact->phoneNumbers.isEmpty()) << "a search leaves the stored records as they are";
    screenshot(picker, QStringLiteral("picker_all"));
}

TEST_F(ContactPickerTest, AddressBookRowsCarryTheAddressBookTag)
{
    MRXContactSelectViewController picker(contacts_.get());
    showAtTabSize(picker);
    const QString tag = StringTable::text("contact_address_book");
    int tagged = 0;
    for (int row = 0; row < picker.rows()->rowCount(); ++row) {
        // For every row, the display text contains the tag and the accessible text ends with ", "
        // plus the tag exactly when the contact's source is the address book.
        const bool fromAddressBook = picker.rows()->contact(row)->contactSourceType == User::SourceAddressBook;
        const QModelIndex index = picker.rows()->index(row);
        EXPECT_EQ(index.data(Qt::DisplayRole).toString().contains(tag), fromAddressBook) << row;
        EXPECT_EQ(index.data(Qt::AccessibleTextRole).toString().endsWith(", " + tag), fromAddressBook) << row;
        tagged += fromAddressBook;
    }
    // The count of tagged rows must equal the count of local contacts.
    EXPECT_EQ(tagged, contacts_->getLocalContacts().size());
}

TEST_F(ContactPickerTest, TheDetailScreenListsLabelledNumbersAndPostsTheChoice)
{
    struct Case {
        const char *search;
        QStringList labels;
        QStringList numbers;
    };
    const QList<Case> cases = {
        {"Tam", {"work", "home", "mobile"}, {"+1 555 0101", "+1 555 0202", "+1 555 0303"}},
        {"Alice", {"work"}, {"1002"}},
        {"12345", {"work"}, {"12345"}}, // a typed number has no stored numbers: one work row
    };
    MRXContactSelectViewController picker(contacts_.get());
    picker.setContactSelectViewType(MRXContactSelectViewController::TransferView);
    showAtTabSize(picker);
    for (const Case &c : cases) {
        picker.searchField()->setText(QString::fromLatin1(c.search));
        // The row's visual rect is only meaningful once the picker has been shown and laid out, so
        // the click lands on the first filtered row.
        const QPoint firstRow = picker.listView()->visualRect(picker.rows()->index(0)).center();
        QTest::mouseClick(picker.listView()->viewport(), Qt::LeftButton, {}, firstRow);
        MRXContactDetailViewController *detail = picker.detail();
        ASSERT_NE(detail, nullptr) << c.search;
        QStringList words;
        for (const QString &label : c.labels)
            words << StringTable::text("phone_label_" + label);
        EXPECT_EQ(detail->rowLabels(), words) << c.search;
        QStringList numbers;
        for (QPushButton *button : detail->numberButtons())
            numbers << button->text();
        EXPECT_EQ(numbers, c.numbers) << c.search;
        if (QString::fromLatin1(c.search) == "Tam")
            screenshot(picker, QStringLiteral("picker_detail"));
        expectNamedControls(*detail);
        chosen_.clear();
        // Clicking the last button must post exactly that number, for example "+1 555 0303" for
        // Tam.
        QTest::mouseClick(detail->numberButtons().last(), Qt::LeftButton);
        EXPECT_EQ(chosen_, QStringList{c.numbers.last()}) << c.search;
        QTest::mouseClick(detail->backButton(), Qt::LeftButton);
        // Delivers pending deferred deletions so that the detail screen closed by the back button
        // is really gone before detail() is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(picker.detail(), nullptr);
    }
}

TEST_F(ContactPickerTest, ArrowsAndEnterOpenTheDetailScreen)
{
    MRXContactSelectViewController picker(contacts_.get());
    showAtTabSize(picker);
    expectNamedControls(picker);
    picker.listView()->setFocus();
    picker.listView()->setCurrentIndex(picker.rows()->index(0));
    // Row 0 is current, so Down moves to row 1, and Return must open the detail screen for
    // contact(1).
    QTest::keyClick(picker.listView(), Qt::Key_Down);
    QTest::keyClick(picker.listView(), Qt::Key_Return);
    ASSERT_NE(picker.detail(), nullptr);
    EXPECT_EQ(picker.detail()->currentUser(), picker.rows()->contact(1));
}

TEST_F(ContactPickerTest, TheDetailScreenSplitsFirstAndLastName)
{
    auto both = std::make_shared<User>();
    both->firstName = "Tam";
    both->lastName = "Nguyen";
    both->displayName = "Tam Nguyen";
    auto firstOnly = std::make_shared<User>();
    firstOnly->firstName = "Cher";
    firstOnly->displayName = "Cher ";
    auto none = std::make_shared<User>();
    none->displayName = "555";
    const struct {
        UserPtr contact;
        const char *shown;
        const char *last;
    } cases[] = {{both, "Tam", "Nguyen"}, {firstOnly, "Cher", ""}, {none, "555", ""}};
    for (const auto &c : cases) {
        MRXContactDetailViewController detail(c.contact, MRXContactSelectViewController::TransferView);
        EXPECT_EQ(detail.displayNameLabel()->text(), c.shown);
        EXPECT_EQ(detail.lastNameLabel()->text(), c.last);
    }
}

} // namespace
