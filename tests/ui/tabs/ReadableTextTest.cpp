/*
 * Checks that every text on the screens a user passes through is at least the desktop's small font
 * size and, unless its colours are exempt, contrasts at least 4.5:1 with its background.
 * widgetTexts and rowTexts work out the window rectangle and the font of each visible widget's
 * text and each visible list row's text. expectReadable grabs the real pixels and measures
 * contrast inside each rectangle. givenExactly marks the exempt widgets: those named in a fixed
 * list, their descendants, and toast views. The screens are visited in a fixed order, and each
 * starts from the state the previous one left, so reordering them changes what is measured.
 */
#include "ShellTestBench.h"
#include "TabsFixture.h"

#include "assembly/CoreAssembly.h"
#include "base/StringTable.h"
#include "services/MRXContactsManager.h"
#include "support/TextContrast.h"
#include "support/windows/ShellRig.h"
#include "ui/AccessibleControls.h"
#include "ui/AppDelegate.h"
#include "ui/CustomWindow.h"
#include "ui/assembly/CallWindowParts.h"
#include "ui/calls/DialPadKey.h"
#include "ui/calls/DialPadViewController.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/EnterPressesButtons.h"
#include "ui/controls/MRXCustomTabViewButton.h"
#include "ui/controls/MRXCustomToastView.h"
#include "ui/controls/ReadableText.h"
#include "ui/controls/TextLinkView.h"
#include "ui/login/MRXLoginOptionsViewController.h"
#include "ui/login/MRXLoginViewController.h"
#include "ui/login/MRXManualConfigLoginViewController.h"
#include "ui/main/ViewController.h"
#include "ui/tabs/ContactListModel.h"
#include "ui/tabs/ContactRowDelegate.h"
#include "ui/tabs/ContactsViewController.h"
#include "ui/tabs/HistoryListModel.h"
#include "ui/tabs/HistoryRowDelegate.h"
#include "ui/tabs/HistoryViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QStyleOptionFrame>

#include <algorithm>
#include <functional>

namespace {

// One text a screen shows: where it is drawn in the window, in which font, and whether its colours
// are given exactly and so stand as they are.
struct ShownText {
    QString what;
    QRect area;
    QFont font;
    bool exactColours = false;
};

// Moves the rectangle's top-left into the window's coordinates and keeps its size.
QRect inWindow(const QWidget *widget, const QRect &area)
{
    return QRect(widget->mapTo(widget->window(), area.topLeft()), area.size());
}

// The box a one-line text takes in a rectangle, placed as the alignment says.
QRect textBox(const QFontMetrics &metrics, const QRect &within, int alignment, const QString &text)
{
    // A bounding rect for long text can reach past the given box, so it is clipped to the box and
    // never extends outside the widget.
    return metrics.boundingRect(within, alignment, text).intersected(within);
}

QString describe(const QWidget *widget, const QString &text)
{
    // Names the widget's class and at most the first 40 characters of its text, for failure
    // messages.
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(widget->metaObject()->className()), text.left(40));
}

// The texts of the window's widgets shown now: labels, buttons, fields, keypad keys and tab titles.
// Widgets EXACT names (by object name or class) keep the colours given to them.
QList<ShownText> widgetTexts(QWidget *window, const std::function<bool(const QWidget *)> &exact)
{
    QList<ShownText> texts;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // Skips hidden widgets and widgets whose visible region is empty because they are fully
        // covered.
        if (!widget->isVisible() || widget->visibleRegion().isEmpty())
            continue;
        // Inactive controls are exempt from contrast, as WCAG has it.
        const bool exactColours = !widget->isEnabled() || exact(widget);
        const QFontMetrics metrics = widget->fontMetrics();
        // The specific classes are tested first; QCheckBox in particular is a QAbstractButton and
        // would otherwise fall into the generic button branch.
        if (auto *key = qobject_cast<DialPadKey *>(widget)) {
            texts << ShownText{describe(key, key->text()),
                               inWindow(key,
                                        textBox(QFontMetrics(key->digitFont()), key->digitArea().toRect(),
                                                Qt::AlignHCenter | Qt::AlignBottom, key->text())),
                               key->digitFont(), exactColours};
            // A key yields two texts: its digit, bottom-centred in the digit area, and its
            // letters, top-centred in the letters area, the latter only when it has letters.
            if (!key->letters().isEmpty())
                texts << ShownText{describe(key, key->letters()),
                                   inWindow(key,
                                            textBox(QFontMetrics(key->lettersFont()), key->lettersArea().toRect(),
                                                    Qt::AlignHCenter | Qt::AlignTop, key->letters())),
                                   key->lettersFont(), exactColours};
        } else if (auto *tab = qobject_cast<MRXCustomTabViewButton *>(widget)) {
            // The title under the image.
            const QRect under(0, tab->height() - metrics.height() - 6, tab->width(), metrics.height() + 6);
            texts << ShownText{describe(tab, tab->text()),
                               inWindow(tab, textBox(metrics, under, Qt::AlignCenter, tab->text())), tab->font(),
                               exactColours};
        } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
            QStyleOptionButton option;
            option.initFrom(check);
            // The style's contents rect excludes the check indicator, so only the caption's area
            // is measured.
            const QRect contents = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
            texts << ShownText{
                describe(check, check->text()),
                inWindow(check, textBox(metrics, contents, Qt::AlignLeft | Qt::AlignVCenter, check->text())),
                check->font(), exactColours};
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            // Icon buttons and empty buttons are skipped; the rest are measured 4 px in from each
            // edge.
            if (button->text().isEmpty() || !button->icon().isNull())
                continue;
            // Inside the frame, which is not text.
            texts << ShownText{describe(button, button->text()),
                               inWindow(button, button->rect().adjusted(4, 4, -4, -4)), button->font(), exactColours};
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            const auto *elided = qobject_cast<ElidedLabel *>(label);
            // An elided label is measured by the text it actually shows, not its full text.
            const QString shown = elided ? elided->shownText() : label->text();
            // Word wrap is added to the label's own alignment so a wrapped label's box spans its
            // lines.
            const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
            texts << ShownText{describe(label, shown),
                               inWindow(label, textBox(metrics, label->contentsRect(), flags, shown)), label->font(),
                               exactColours};
        } else if (auto *field = qobject_cast<QLineEdit *>(widget)) {
            // An empty field shows its placeholder, and a field with neither text nor placeholder
            // has nothing to measure.
            const QString shown = field->text().isEmpty() ? field->placeholderText() : field->text();
            if (shown.isEmpty())
                continue;
            QStyleOptionFrame option;
            option.initFrom(field);
            const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
            texts << ShownText{
                describe(field, shown),
                inWindow(field, textBox(metrics, contents.adjusted(2, 0, 0, 0), int(field->alignment()), shown)),
                field->font(), exactColours};
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            // The combo's current text is measured inside the rect, inset 4 px on each side and 24
            // px on the right.
            texts << ShownText{describe(combo, combo->currentText()),
                               inWindow(combo, combo->rect().adjusted(4, 4, -24, -4)), combo->font(), exactColours};
        }
    }
    return texts;
}

// The texts the rows of a list paint, each in its own box.
QList<ShownText> rowTexts(QListView *list)
{
    QList<ShownText> texts;
    const auto *contactRows = qobject_cast<ContactRowDelegate *>(list->itemDelegate());
    const auto *historyRows = qobject_cast<HistoryRowDelegate *>(list->itemDelegate());
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        const QRect rect = list->visualRect(index);
        // Rows not wholly inside the viewport are skipped so that partly scrolled rows are not
        // measured.
        if (!list->viewport()->rect().contains(rect))
            continue;
        const QList<ContactRowPainter::RowText> painted
            = contactRows ? contactRows->texts(rect, index) : historyRows->texts(rect, index);
        for (const ContactRowPainter::RowText &text : painted)
            texts << ShownText{QStringLiteral("row %1 \"%2\"").arg(row).arg(text.text.left(40)),
                               inWindow(list->viewport(), ContactRowPainter::shownArea(text)), text.font,
                               text.exactColour};
    }
    return texts;
}

// Every state of the windows a day goes through, as a person sees it.
class ReadableTextTest : public ShellTestBench {
protected:
    void SetUp() override
    {
        ShellTestBench::SetUp();
        AccessibleControls::install();
        EnterPressesButtons::install();
        shell_ = std::make_unique<ShellRig>([this] { return environment(); }, wrapper_.restClient());
        delegate_ = std::make_unique<AppDelegate>(shell_->services(*rig_.connection));
        delegate_->applicationDidFinishLaunching();
        // The window must be on screen and exposed because the contrast check reads the screen's
        // pixels.
        window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    }

    CustomWindow *window() const { return delegate_->window(); }

    // Follows the same sign-in path as the main-tabs tests, then also waits for the contacts tab
    // to be selected and its list to fill, so the first measured screen has rows.
    void signIn()
    {
        auto *loginScreen = qobject_cast<MRXLoginViewController *>(window()->rootScreen());
        ASSERT_NE(loginScreen, nullptr);
        rig_.login->signInWithUserEmail(kEmail, kPassword, accountText(), false, loginScreen);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.sip.listener != nullptr; }, 10000));
        rig_.sip.listener->sipDidSuccessfulyRegister();
        ASSERT_TRUE(QTest::qWaitFor([&] { return mainScreen() != nullptr; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return mainScreen()->selectedTab() == ViewController::ContactsTab; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !contacts()->rows()->contacts().isEmpty(); }, 10000));
        // The dial-pad tab, as the program gives it to each main screen.
        callParts_ = std::make_unique<CallWindowParts>(core_, *rig_.app, [] { return true; });
        callParts_->attachToMainScreen(*mainScreen(), window());
    }

    // Returns null until the main screen is root, and contacts() dereferences it, so it may only
    // be used after sign-in.
    ViewController *mainScreen() const { return qobject_cast<ViewController *>(window()->rootScreen()); }
    ContactsViewController *contacts() const { return mainScreen()->findChild<ContactsViewController *>(); }

    void openTab(int tab)
    {
        QTest::mouseClick(mainScreen()->tabButton(tab), Qt::LeftButton);
        // A click alone does not guarantee the switch has happened, so the helper waits for the
        // selection.
        ASSERT_TRUE(QTest::qWaitFor([&] { return mainScreen()->selectedTab() == tab; }));
    }

    // The window's pixels as the X server shows them, once what changed is painted.
    QImage picture()
    {
        // Clearing focus keeps a caret or focus frame out of the measured boxes.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus(); // no caret or focus frame in a text's box
        // Queued changes are processed and then painted synchronously before the grab, so the
        // pixels match the current state.
        QCoreApplication::processEvents();
        window()->repaint();
        const QRect frame = window()->frameGeometry();
        // Window id 0 grabs from the whole screen, cropped to the frame geometry, so the image is
        // in frame coordinates.
        return window()->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    }

    void expectReadable(const char *screen, const std::function<QList<ShownText>()> &textsOfScreen)
    {
        // The picture is taken before the text boxes are computed, so both describe the same
        // painted state.
        const QImage shown = picture();
        const QList<ShownText> texts = textsOfScreen();
        // A screen that yields no texts fails rather than passing with nothing checked.
        ASSERT_FALSE(texts.isEmpty()) << screen;
        const int least = ReadableText::minimumPixelSize();
        for (const ShownText &text : texts) {
            const std::string what = std::string(screen) + ": " + text.what.toStdString();
            // The resolved pixel size of the font is compared, so a point-sized font is judged by
            // its actual pixels.
            EXPECT_GE(QFontInfo(text.font).pixelSize(), least) << what << " is smaller than the desktop's small font";
            // Exact colours and empty areas skip only the contrast check; the size check above
            // applies to every text.
            if (text.exactColours || text.area.isEmpty())
                continue;
            const TextContrast contrast = measureTextContrast(shown, text.area);
            // On failure, the message names the measured text and background colours.
            EXPECT_GE(contrast.ratio, 4.5) << what << ": " << contrast.text.name().toStdString() << " on "
                                           << contrast.background.name().toStdString();
        }
    }

    // Members are destroyed in reverse order: delegate_ first, then shell_, callParts_, and core_
    // last.
    CoreAssembly core_;
    std::unique_ptr<CallWindowParts> callParts_;
    std::unique_ptr<ShellRig> shell_;
    std::unique_ptr<AppDelegate> delegate_;
};

// The colours the windows are given exactly: the banner, the unread badge, the green call and sign-in
// buttons with their white titles, the link colour, and the missed and outgoing colours of Recents.
bool givenExactly(const QWidget *widget)
{
    static const QStringList names
        = {QStringLiteral("messageField"),    QStringLiteral("badgeTextView"), QStringLiteral("callButton"),
           QStringLiteral("SSOSignInButton"), QStringLiteral("signInButton"),  QStringLiteral("manualButtonBgView")};
    // Walks up from the widget through its ancestors, so the title inside a named button is exempt
    // as well.
    for (const QWidget *part = widget; part; part = part->parentWidget())
        if (names.contains(part->objectName()) || qobject_cast<const MRXCustomToastView *>(part))
            return true;
    return false;
}

} // namespace

// Every text of the main screens reads: 4.5:1 against its own background where its colours are not
// given exactly, and never smaller than the desktop's small font.
TEST_F(ReadableTextTest, EveryTextOfTheMainScreensReads)
{
    // Each screen has a step that reaches it from the previous screen's state and a function that
    // lists its texts once it is reached.
    const struct {
        const char *screen;
        std::function<void()> reach;
        std::function<QList<ShownText>()> texts;
    } screens[] = {
        {"login options", [] {}, [&] { return widgetTexts(window(), givenExactly); }},
        {"login form with its reason",
         [&] {
             auto *login = qobject_cast<MRXLoginViewController *>(window()->rootScreen());
             // Return on the manual option works through the installed Enter behaviour and opens
             // the manual screen, whose sign-in is then submitted as the form stands.
             QTest::keyClick(login->optionsScreen()->manualButtonBgView(), Qt::Key_Return);
             ASSERT_TRUE(QTest::qWaitFor([&] { return login->manualScreen() != nullptr; }));
             login->manualScreen()->signIn();
         },
         [&] { return widgetTexts(window(), givenExactly); }},
        {"contacts",
         [&] {
             ASSERT_NO_FATAL_FAILURE(signIn());
             // Recents hold a call of each kind for later.
             for (const char *kind : {"incoming", "missed", "outgoing"}) {
                 auto call = std::make_shared<User>();
                 call->displayName = QStringLiteral("Bob Roe");
                 call->extension = QStringLiteral("1002");
                 call->callType = QLatin1String(kind);
                 rig_.contacts->saveContact(call);
             }
         },
         [&] { return widgetTexts(window(), givenExactly) + rowTexts(contacts()->listView()); }},
        {"contacts with a row open",
         [&] {
             // Opens the first row so the expanded cell's texts are measured too.
             contacts()->didSelectRow(0);
             ASSERT_TRUE(QTest::qWaitFor([&] { return contacts()->expandedCell() != nullptr; }));
         },
         [&] { return widgetTexts(window(), givenExactly) + rowTexts(contacts()->listView()); }},
        {"favourites, with their tags",
         [&] {
             QTest::mouseClick(contacts()->filterButton(MRXContactsManager::FavoriteContacts), Qt::LeftButton);
             // Waits until at least one predefined contact shows, so the tags are on screen when
             // measured.
             ASSERT_TRUE(QTest::qWaitFor([&] {
                 const QList<UserPtr> &shown = contacts()->rows()->contacts();
                 return std::any_of(shown.cbegin(), shown.cend(),
                                    [](const UserPtr &user) { return user->xtraPredefined; });
             }));
         },
         [&] { return widgetTexts(window(), givenExactly) + rowTexts(contacts()->listView()); }},
        {"recents", [&] { openTab(ViewController::RecentsTab); },
         [&] {
             auto *recents = mainScreen()->findChild<HistoryViewController *>();
             return widgetTexts(window(), givenExactly) + rowTexts(recents->listView());
         }},
        {"keypad", [&] { openTab(ViewController::DialpadTab); }, [&] { return widgetTexts(window(), givenExactly); }},
        {"keypad typed",
         [&] {
             auto *keypad = mainScreen()->findChild<DialPadViewController *>();
             ASSERT_NE(keypad, nullptr);
             // Presses a key through the keypad's own handler so the typed state is shown.
             keypad->clickedDialPadButton(1005);
         },
         [&] { return widgetTexts(window(), givenExactly); }},
        {"settings", [&] { openTab(ViewController::SettingsTab); },
         [&] { return widgetTexts(window(), givenExactly); }},
    };
    for (const auto &screen : screens) {
        // A failed reach stops the test, because every later screen starts from the state this one
        // leaves.
        ASSERT_NO_FATAL_FAILURE(screen.reach()) << screen.screen;
        expectReadable(screen.screen, screen.texts);
    }
}
