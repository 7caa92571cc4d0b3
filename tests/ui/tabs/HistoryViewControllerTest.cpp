/*
 * Tests the recent-calls tab over TabsFixture, with a store whose clock steps forward ten minutes
 * each time it stamps an entry. Calls are saved to the store, and the tab shows them only after
 * kUpdateHistoryNotification is posted, newest first. The tests cover the empty state, the order
 * and accessible text of the rows, search, calling an entry back by click or Return, and clearing.
 * A plain test checks how a stored "date,time" string splits apart.
 */
#include "TabsFixture.h"

#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "ui/tabs/HistoryListModel.h"
#include "ui/tabs/HistoryViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

// Builds a history entry as a User with only a name, an extension and a call type set.
UserPtr call(const QString &name, const QString &extension, const QString &type)
{
    auto record = std::make_shared<User>();
    record->displayName = name;
    record->extension = extension;
    record->callType = type;
    return record;
}

// Display names in model order, which is newest first once the tab has updated.
QStringList shownNames(const HistoryViewController &tab)
{
    QStringList names;
    for (int row = 0; row < tab.rows()->rowCount(); ++row)
        names << tab.rows()->entry(row)->displayName;
    return names;
}

class HistoryViewControllerTest : public TabsFixture {
protected:
    void SetUp() override
    {
        TabsFixture::SetUp();
        // Every call is stamped ten minutes after the one before, from 5 March, 10:05.
        makeStore([this] { return now_ = now_.addSecs(600); });
    }

    // Saved in this order, the three calls are stamped 10:05, 10:15 and 10:25 by the stepping
    // clock; so Zed Star, the missed call, is newest, and bob Baker carries 10:15.
    void addCalls()
    {
        contacts_->saveContact(call("Alice Archer", "1002", "outgoing"));
        contacts_->saveContact(call("bob Baker", "1001", "incoming"));
        contacts_->saveContact(call("Zed Star", "4444", "missed"));
    }

    // The clock starts ten minutes before the first stamp, because it steps before it returns.
    QDateTime now_{QDate(2026, 3, 5), QTime(9, 55)};
};

TEST_F(HistoryViewControllerTest, AnEmptyHistoryShowsItsTitleAndMessage)
{
    HistoryViewController tab(environment());
    showAtTabSize(tab);
    EXPECT_FALSE(tab.listView()->isVisible());
    EXPECT_TRUE(tab.noHistoryTitle()->isVisible());
    EXPECT_EQ(tab.noHistoryTitle()->text(), StringTable::text("no_recent_calls"));
    EXPECT_EQ(tab.noHistoryMessage()->text(), StringTable::text("no_history"));
    screenshot(tab, QStringLiteral("history_empty"));
}

TEST_F(HistoryViewControllerTest, ANewCallShowsAtTheTopAfterUpdateHistory)
{
    HistoryViewController tab(environment());
    showAtTabSize(tab);
    addCalls();
    // The tab does not pick up calls saved after it was built until this notification is posted.
    NotificationCenter::defaultCenter().post(HistoryViewController::kUpdateHistoryNotification);
    EXPECT_TRUE(tab.listView()->isVisible());
    EXPECT_FALSE(tab.noHistoryTitle()->isVisible());
    EXPECT_EQ(shownNames(tab), (QStringList{"Zed Star", "bob Baker", "Alice Archer"}));
    EXPECT_EQ(HistoryListModel::callTypeColor("missed"), QColor(251, 35, 35));
    // The accessible text joins name, extension, the call type's text, date and time with ", ".
    EXPECT_EQ(tab.rows()->data(tab.rows()->index(0), Qt::AccessibleTextRole).toString(),
              "Zed Star, 4444, " + StringTable::text("missed") + ", 05 Mar, 10:25AM");
    expectNamedControls(tab);
    screenshot(tab, QStringLiteral("history_filled"));
}

// Search ignores case and matches the name, the time or the call type: "10:1" finds only bob Baker
// at 10:15, and "mis" finds the missed call.
TEST_F(HistoryViewControllerTest, SearchMatchesNameTimeOrType)
{
    addCalls();
    HistoryViewController tab(environment());
    showAtTabSize(tab);
    const struct {
        const char *text;
        QStringList expected;
    } cases[] = {
        {"MISSED", {"Zed Star"}},    {"mis", {"Zed Star"}}, {"10:1", {"bob Baker"}},
        {"alice", {"Alice Archer"}}, {"nothing", {}},       {"", {"Zed Star", "bob Baker", "Alice Archer"}},
    };
    for (const auto &c : cases) {
        tab.searchField()->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(shownNames(tab), c.expected) << c.text;
    }
    tab.searchField()->setText("mis");
    screenshot(tab, QStringLiteral("history_searching"));
}

// Whether the call may start (signed in, no call present) is the call start's own answer.
TEST_F(HistoryViewControllerTest, AClickOrEnterCallsTheEntryBack)
{
    addCalls();
    HistoryViewController tab(environment());
    showAtTabSize(tab);
    // Row 1 is bob Baker; each of the two clicks calls him, and didSelectTableRow(7), past the
    // three rows, adds no call.
    const QPoint secondRow = tab.listView()->visualRect(tab.rows()->index(1)).center();
    QTest::mouseClick(tab.listView()->viewport(), Qt::LeftButton, {}, secondRow);
    QTest::mouseClick(tab.listView()->viewport(), Qt::LeftButton, {}, secondRow);
    tab.didSelectTableRow(7);
    tab.listView()->setFocus();
    tab.listView()->setCurrentIndex(tab.rows()->index(0));
    QTest::keyClick(tab.listView(), Qt::Key_Return);
    EXPECT_EQ(calls_, (QStringList{"1001 -> bob Baker", "1001 -> bob Baker", "4444 -> Zed Star"}));
}

TEST_F(HistoryViewControllerTest, ClearingEmptiesTheHistory)
{
    addCalls();
    HistoryViewController tab(environment());
    showAtTabSize(tab);
    // Clear empties both the saved entries and the model, and the empty title shows again.
    QTest::mouseClick(tab.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(contacts_->getSavedContacts().isEmpty());
    EXPECT_EQ(tab.rows()->rowCount(), 0);
    EXPECT_TRUE(tab.noHistoryTitle()->isVisible());
}

// The date is the text before the first comma and the time the text after the last one: "a,b,c"
// splits into "a" and "c", and text with no comma is all date.
TEST(HistoryCallTime, SplitsIntoDateAndTime)
{
    const struct {
        const char *stored;
        const char *date;
        const char *time;
    } cases[]
        = {{"05 Mar,10:15AM", "05 Mar", "10:15AM"}, {"", "", ""}, {"no comma", "no comma", ""}, {"a,b,c", "a", "c"}};
    for (const auto &c : cases) {
        EXPECT_EQ(HistoryListModel::callDateFrom(c.stored), c.date) << c.stored;
        EXPECT_EQ(HistoryListModel::callTimeFrom(c.stored), c.time) << c.stored;
    }
}

} // namespace
