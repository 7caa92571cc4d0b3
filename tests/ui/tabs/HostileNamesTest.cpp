/*
 * Checks how contacts whose names come from hostileNames() are shown. Each name is written both as
 * a vCard in the address book and as a directory entry. The names must show as plain text and stay
 * inside the 364-pixel tab. Rows must not overlap, and direction controls in a name must never
 * reorder the text after it. The checks cover the expanded contact row, the picker's detail view
 * and the recents list, and most tests save a screenshot per name.
 */
#include "TabsFixture.h"

#include "support/HostileNames.h"
#include "ui/controls/ElidedButton.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/tabs/ContactListModel.h"
#include "ui/tabs/ContactRowDelegate.h"
#include "ui/tabs/ContactsViewController.h"
#include "ui/tabs/HistoryListModel.h"
#include "ui/tabs/HistoryViewController.h"
#include "ui/tabs/MRXContactDetailViewController.h"
#include "ui/tabs/MRXCustomContactTableViewCell.h"

#include "base/NotificationCenter.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTextLayout>

namespace {

// The width the tab and detail views must keep whatever the name; a name that widened them fails
// the checks.
constexpr int kTabWidth = 364;

// A name shows as written, never as markup, and within the window: elided when it is wider.
void expectShownAsWritten(const ElidedLabel &label, const QString &text, const HostileName &name)
{
    // The label holds the text as given and treats it as plain text, so markup in a name is never
    // interpreted.
    EXPECT_EQ(label.text(), text) << name.name;
    EXPECT_EQ(label.textFormat(), Qt::PlainText) << name.name;
    // The label's right edge, mapped into its window, must not pass the window's width.
    EXPECT_LE(label.mapTo(label.window(), QPoint(label.width(), 0)).x(), label.window()->width())
        << name.name << " ends within the window";
    const QString shown = label.shownText();
    // Measured in the label's own font: text wider than the contents area must show ending in an
    // ellipsis (U+2026), and text that fits must show unchanged.
    if (label.fontMetrics().horizontalAdvance(text) > label.contentsRect().width())
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << name.name << " is elided";
    else
        EXPECT_EQ(shown, text) << name.name;
}

// Hostile names in the address book (a vCard each) and the directory the contact store takes in.
class HostileNamesTest : public TabsFixture {
protected:
    void SetUp() override
    {
        TabsFixture::SetUp();
        const QString book = data_.filePath(QStringLiteral("book"));
        // The card number n starts at 1 and fixes the entry's id u-hostile-n, its presence 3000+n,
        // its phone 4000+n and its file hostile-n.vcf; the first name becomes u-hostile-1 with
        // phone 4001.
        int card = 0;
        QVariantList directory;
        for (const HostileName &name : hostileNames()) {
            ++card;
            directory << QVariantMap{{"id", QStringLiteral("u-hostile-%1").arg(card)},
                                     {"first_name", name.text},
                                     {"last_name", QStringLiteral("Dir")},
                                     {"email", name.text + QStringLiteral("@example.test")},
                                     {"presence_id", QString::number(3000 + card)}};
            QFile vcard(QStringLiteral("%1/hostile-%2.vcf").arg(book).arg(card));
            ASSERT_TRUE(vcard.open(QIODevice::WriteOnly));
            // The raw name goes into FN, the given-name part of N, and the TEL type parameter, so
            // the book's parser meets it in each field. Lines end in CRLF, as vCard requires.
            vcard.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + name.text.toUtf8() + "\r\nN:;" + name.text.toUtf8()
                        + ";;;\r\nTEL;TYPE=" + name.text.toUtf8() + ":" + QByteArray::number(4000 + card)
                        + "\r\nUID:hostile-" + QByteArray::number(card) + "\r\nEND:VCARD\r\n");
        }
        // The store is made only after all the cards are written.
        makeStore();
        contacts_->createContactsFromList(directory, QStringLiteral("me@example.test"));
    }

    // The directory's and the address book's contacts carrying the name.
    QList<UserPtr> contactsNamed(const QString &text) const
    {
        QList<UserPtr> found;
        for (const UserPtr &contact : contacts_->getAllContacts())
            if (contact->firstName == text || contact->displayName == text)
                found << contact;
        return found;
    }
};

TEST_F(HostileNamesTest, TheExpandedContactRowShowsEachNameAsWrittenWithinTheWindow)
{
    ContactsViewController tab(environment());
    showAtTabSize(tab);
    for (const HostileName &name : hostileNames()) {
        const QList<UserPtr> named = contactsNamed(name.text);
        ASSERT_FALSE(named.isEmpty()) << name.name;
        for (const UserPtr &contact : named) {
            // Found by identity of the shared pointer, so each of the two contacts with the same
            // name gets its own row.
            const int row = static_cast<int>(tab.rows()->contacts().indexOf(contact));
            ASSERT_GE(row, 0) << name.name;
            tab.didSelectRow(row);
            MRXCustomContactTableViewCell *cell = tab.expandedCell();
            ASSERT_NE(cell, nullptr) << name.name;
            // Lets the new cell lay out before its geometry and elision are read.
            QCoreApplication::processEvents();
            const auto labels = cell->findChildren<ElidedLabel *>();
            ASSERT_FALSE(labels.isEmpty());
            // The cell's first ElidedLabel is taken as the name label.
            expectShownAsWritten(*labels.first(), contact->displayName, name);
            const ElidedButton *mail = cell->emailButton();
            EXPECT_LE(mail->mapTo(&tab, QPoint(mail->width(), 0)).x(), tab.width()) << name.name;
            EXPECT_EQ(tab.width(), kTabWidth) << name.name << " widened the window";
            screenshot(tab,
                       QStringLiteral("hostile-contact-row-%1").arg(QString::fromLatin1(name.name).replace(' ', '-')));
            // Selecting the expanded row again closes it before the next contact.
            tab.didSelectRow(row);
        }
    }
}

// The rows of the list as the list lays them out now: no two overlap, the one expanded row is the
// only row widget seen and holds it whole, and each of its lines is whole and apart from the others.
void expectRowsApartAndLinesWhole(ContactsViewController &tab, const QString &step)
{
    QListView *list = tab.listView();
    const int rows = tab.rows()->rowCount();
    const auto *delegate = qobject_cast<ContactRowDelegate *>(list->itemDelegate());
    for (int row = 0; row < rows; ++row) {
        const QRect rect = list->visualRect(tab.rows()->index(row));
        if (row + 1 < rows) {
            const QRect below = list->visualRect(tab.rows()->index(row + 1));
            EXPECT_FALSE(rect.intersects(below)) << step.toStdString() << ": rows " << row << " and " << row + 1;
        }
        // A collapsed row's name, extension and tag each keep to their own place.
        const QList<ContactRowPainter::RowText> texts = delegate->texts(rect, tab.rows()->index(row));
        for (qsizetype one = 0; one < texts.size(); ++one)
            for (qsizetype other = one + 1; other < texts.size(); ++other)
                EXPECT_FALSE(ContactRowPainter::shownArea(texts.at(one))
                                 .intersects(ContactRowPainter::shownArea(texts.at(other))))
                    << step.toStdString() << ": row " << row << " paints \""
                    << texts.at(one).text.left(20).toStdString() << "\" over \""
                    << texts.at(other).text.left(20).toStdString() << "\"";
    }
    QList<MRXCustomContactTableViewCell *> seen;
    // Only cells visible in the viewport count, so a hidden cell kept for reuse does not count as
    // a second expanded row.
    for (auto *cell : list->viewport()->findChildren<MRXCustomContactTableViewCell *>())
        if (cell->isVisibleTo(list->viewport()))
            seen << cell;
    MRXCustomContactTableViewCell *expanded = tab.expandedCell();
    ASSERT_EQ(seen.size(), expanded ? 1 : 0) << step.toStdString() << ": expanded rows seen";
    if (!expanded)
        return;
    // The expanded cell must sit exactly on its row's rectangle and be at least as tall as its
    // size hint.
    const QRect row = list->visualRect(tab.rows()->index(tab.selectedRow()));
    EXPECT_EQ(expanded->geometry(), row) << step.toStdString() << ": the expanded row fills its own row";
    EXPECT_GE(row.height(), expanded->sizeHint().height())
        << step.toStdString() << ": the row is as tall as its content";
    QList<QRect> lines;
    // Each visible label or button must lie wholly inside the cell, be no shorter than its minimum
    // size hint, and overlap none of the ones checked before it.
    for (QWidget *line : expanded->findChildren<QWidget *>()) {
        if (!line->isVisibleTo(expanded) || !(qobject_cast<QLabel *>(line) || qobject_cast<QPushButton *>(line)))
            continue;
        // The child's origin is mapped into the cell's coordinates, so its area can be compared
        // with the cell's own rectangle.
        const QRect area(line->mapTo(expanded, QPoint(0, 0)), line->size());
        EXPECT_TRUE(expanded->rect().contains(area))
            << step.toStdString() << ": " << line->metaObject()->className() << " cut by the row's edge";
        EXPECT_GE(line->height(), line->minimumSizeHint().height())
            << step.toStdString() << ": " << line->metaObject()->className() << " cut through";
        for (const QRect &other : std::as_const(lines))
            EXPECT_FALSE(area.intersects(other)) << step.toStdString() << ": lines drawn over each other";
        lines << area;
    }
}

// Rows opened one after another, each with the next click and also after a close, at the desktop's
// usual font and at a large one: every row keeps its own place.
TEST_F(HostileNamesTest, ContactRowsOpenedOneAfterAnotherNeverOverlap)
{
    const struct {
        const char *name;
        int fontPixels; // 0: the desktop's own
    } fonts[] = {{"desktop font", 0}, {"large font", 22}};
    const QFont desktopFont = QApplication::font();
    for (const auto &font : fonts) {
        QFont shown = desktopFont;
        if (font.fontPixels > 0)
            shown.setPixelSize(font.fontPixels);
        // Set before the tab is built so the tab and its rows take the font; the desktop font is
        // restored after the loop.
        QApplication::setFont(shown);
        ContactsViewController tab(environment());
        showAtTabSize(tab);
        for (const HostileName &name : hostileNames()) {
            for (const UserPtr &contact : contactsNamed(name.text)) {
                const int row = static_cast<int>(tab.rows()->contacts().indexOf(contact));
                ASSERT_GE(row, 0) << name.name;
                const QString step = QStringLiteral("%1, %2").arg(QLatin1String(font.name), QLatin1String(name.name));
                tab.didSelectRow(row); // closes the row open before
                QCoreApplication::processEvents();
                ASSERT_NE(tab.expandedCell(), nullptr) << step.toStdString();
                expectRowsApartAndLinesWhole(tab, step + QStringLiteral(" opened"));
            }
        }
        // Selecting the open row again closes it, so the check after it expects no expanded cell.
        tab.didSelectRow(tab.selectedRow());
        QCoreApplication::processEvents();
        expectRowsApartAndLinesWhole(tab, QLatin1String(font.name) + QStringLiteral(", the last one closed"));
    }
    QApplication::setFont(desktopFont);
}

// Where the cursor stands before each position of the painted text, laid out on one line from the
// left as the label paints it.
QList<qreal> cursorPositions(const QString &painted, const QFont &font)
{
    QTextLayout layout(painted, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough that no name wraps onto a second line.
    line.setLineWidth(1e6);
    layout.endLayout();
    QList<qreal> positions;
    for (int position = 0; position <= painted.size(); ++position)
        positions << line.cursorToX(position);
    return positions;
}

// The text painted after a text from outside lies right of every character of it: direction
// controls in it never turn what follows around. PAINTED holds the outside text from START on, then
// AFTER (the rest of a name, of an address, or the ellipsis of an elided text).
void expectPaintedAfter(const QString &painted, const QFont &font, qsizetype start, qsizetype length, qsizetype after,
                        const std::string &what)
{
    // A negative start means the name's opening characters were not found in the painted text.
    ASSERT_GE(start, 0) << what << " painted as written";
    ASSERT_GT(after, start) << what;
    const qsizetype end = std::min(after, start + length);
    const QList<qreal> x = cursorPositions(painted, font);
    for (qsizetype position = start; position < end; ++position)
        EXPECT_LE(std::max(x.at(position), x.at(position + 1)), x.at(after) + 0.5)
            << what << ": character " << position - start << " is painted right of what follows it";
}

// Direction controls in a first name stay inside it: in the expanded row, the last name after it and
// the domain of the e-mail address after it (or the ellipsis of an elided one) keep their place.
TEST_F(HostileNamesTest, DirectionControlsInANameNeverTurnTheTextAfterItAround)
{
    ContactsViewController tab(environment());
    showAtTabSize(tab);
    for (const HostileName &name : hostileNames()) {
        for (const UserPtr &contact : contactsNamed(name.text)) {
            // Only contacts with a last name have text painted after the name in the label.
            if (contact->lastName.isEmpty())
                continue;
            tab.didSelectRow(static_cast<int>(tab.rows()->contacts().indexOf(contact)));
            QCoreApplication::processEvents();
            ASSERT_NE(tab.expandedCell(), nullptr) << name.name;
            const ElidedLabel *label = tab.expandedCell()->findChildren<ElidedLabel *>().value(0);
            ASSERT_NE(label, nullptr);
            const QString named = label->paintedText();
            // Searching for the first three characters finds the name's start even when elision
            // has cut the rest off. AFTER is then the ellipsis for an elided label, and otherwise
            // the last occurrence of the last name.
            expectPaintedAfter(named, label->font(), named.indexOf(name.text.left(3)), name.text.size(),
                               label->isElided() ? named.lastIndexOf(QChar(0x2026))
                                                 : named.lastIndexOf(contact->lastName),
                               std::string(name.name) + ", name");
            const ElidedButton *mail = tab.expandedCell()->emailButton();
            const QString addressed = mail->paintedTitle();
            // The address counts as elided when the title shown differs from the full title; AFTER
            // is then its ellipsis, and otherwise the domain.
            const bool elided = mail->shownTitle() != mail->title();
            expectPaintedAfter(addressed, mail->font(), addressed.indexOf(name.text.left(3)), name.text.size(),
                               elided ? addressed.lastIndexOf(QChar(0x2026))
                                      : addressed.lastIndexOf(QStringLiteral("@example.test")),
                               std::string(name.name) + ", e-mail address");
            // Closes the row before the next contact is opened.
            tab.didSelectRow(tab.selectedRow());
        }
    }
}

TEST_F(HostileNamesTest, ThePickersDetailShowsEachNameAsWrittenWithinTheWindow)
{
    for (const HostileName &name : hostileNames()) {
        for (const UserPtr &contact : contactsNamed(name.text)) {
            MRXContactDetailViewController detail(contact, 1);
            showAtTabSize(detail);
            expectShownAsWritten(*detail.displayNameLabel(), detail.displayNameLabel()->text(), name);
            // The detail shows either the name itself or a display name that starts with it, such
            // as the directory's name followed by its last name.
            EXPECT_TRUE(detail.displayNameLabel()->text() == name.text || contact->displayName.startsWith(name.text))
                << name.name;
            // Every number button's right edge must stay inside the detail view.
            for (ElidedButton *number : detail.numberButtons())
                EXPECT_LE(number->mapTo(&detail, QPoint(number->width(), 0)).x(), detail.width()) << name.name;
            EXPECT_EQ(detail.width(), kTabWidth) << name.name << " widened the window";
            screenshot(
                detail,
                QStringLiteral("hostile-picker-detail-%1").arg(QString::fromLatin1(name.name).replace(' ', '-')));
        }
    }
}

TEST_F(HostileNamesTest, RecentsShowEachNameWithinTheWindow)
{
    HistoryViewController tab(environment());
    showAtTabSize(tab);
    for (const HostileName &name : hostileNames()) {
        auto call = std::make_shared<User>();
        call->displayName = name.text;
        // The name is used as the extension too, so the row's second text is also hostile.
        call->extension = name.text;
        call->callType = QStringLiteral("missed");
        contacts_->saveContact(call);
    }
    // Posted once, after every name is saved, so the list reloads a single time with them all.
    NotificationCenter::defaultCenter().post(HistoryViewController::kUpdateHistoryNotification);
    QStringList shown;
    for (int row = 0; row < tab.rows()->rowCount(); ++row)
        shown << tab.rows()->entry(row)->displayName;
    for (const HostileName &name : hostileNames())
        EXPECT_TRUE(shown.contains(name.text)) << name.name;
    // However long the names, the history tab keeps its width.
    EXPECT_EQ(tab.width(), kTabWidth);
    screenshot(tab, QStringLiteral("hostile-recents"));
}

} // namespace
