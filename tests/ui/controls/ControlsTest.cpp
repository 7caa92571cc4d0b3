/*
 * Tests small custom widgets: the reconnection toast's lifetimes, its countdown and Try Now
 * button, the badge's width per text, the tab button's title colour, and the tooltip and
 * accessible name of elided labels and buttons. Toasts are built through one fixture. It hands
 * each toast a callback that reports reachability from reachable_, a callback that counts
 * reconnections, and two short durations, so timed behaviour finishes within the waits. Each toast
 * is parented to a shown host widget and watched through a QPointer, so its deletion shows as a
 * null pointer.
 */
#include "base/StringTable.h"
#include "services/Colors.h"
#include "ui/controls/ElidedButton.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/MRXBadgeView.h"
#include "ui/controls/MRXCustomTabViewButton.h"
#include "ui/controls/MRXCustomToastView.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

// Builds the expected countdown text: the connecting_in text, the seconds, then the ReconnectMsg2
// text, joined by single spaces. For example, countdown(1) puts 1 between the two table texts.
QString countdown(int seconds)
{
    return QStringLiteral("%1 %2 %3")
        .arg(StringTable::text("connecting_in"))
        .arg(seconds)
        .arg(StringTable::text("ReconnectMsg2"));
}

class ToastTest : public ::testing::Test {
protected:
    QPointer<MRXCustomToastView> makeToast()
    {
        // The host is the Qt parent, so a toast that has not deleted itself is freed together with
        // the fixture.
        auto *toast = new MRXCustomToastView(
            {[this] { return reachable_; }, [this] { ++reconnections_; }, milliseconds(30), milliseconds(20)}, &host_);
        host_.show();
        toast->show();
        return toast;
    }

    QWidget host_;
    // Read through the first callback each time the toast asks; NoNetworkTextReplacesTheMessage
    // sets it to false before making its toast.
    bool reachable_ = true;
    // Incremented by the second callback; the Try Now test expects exactly one call.
    int reconnections_ = 0;
};

} // namespace

TEST_F(ToastTest, PlainMessageHidesItselfAndAReplacementStays)
{
    QPointer<MRXCustomToastView> first = makeToast();
    first->updateToastWithMessage("first", false, MRXToastTypePlain, 0);
    EXPECT_EQ(first->message(), "first");
    // The first toast is hidden before the second is made. The second must survive the first's
    // removal rather than be taken down with it.
    first->hideMessage();
    QPointer<MRXCustomToastView> second = makeToast();
    second->updateToastWithMessage("second", false, MRXToastTypePersistent, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 10000));
    // The extra 100 ms lets any timer left over from the first toast fire before the second is
    // checked.
    QTest::qWait(100);
    ASSERT_FALSE(second.isNull()) << "a persistent message never hides by itself";
    EXPECT_FALSE(second->tryNowButton()->isVisible());
    EXPECT_FALSE(second->isCountingDown());

    QPointer<MRXCustomToastView> plain = makeToast();
    plain->updateToastWithMessage("plain", false, MRXToastTypePlain, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return plain.isNull(); }, 10000));
}

TEST_F(ToastTest, OnlyAPlainMessageWhoseLifetimeEndsSaysSo)
{
    struct Case {
        const char *name;
        bool hiddenByItsScreen;
        int lifetimeEndings;
    };
    // Both cases end with the toast deleted. Only the case whose time runs out should emit
    // lifetimeEnded; hiding it by hand emits nothing.
    const Case cases[] = {{"lifetime ends", false, 1}, {"hidden by its screen", true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<MRXCustomToastView> toast = makeToast();
        // The spy is attached before the message is set, so an early emission cannot be missed.
        QSignalSpy ended(toast.data(), &MRXCustomToastView::lifetimeEnded);
        toast->updateToastWithMessage("plain", false, MRXToastTypePlain, 0);
        if (c.hiddenByItsScreen)
            toast->hideMessage();
        EXPECT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }, 10000));
        EXPECT_EQ(ended.count(), c.lifetimeEndings);
    }
}

TEST_F(ToastTest, CountdownToTheReconnection)
{
    QPointer<MRXCustomToastView> toast = makeToast();
    toast->updateToastWithMessage("Connecting", false, MRXToastTypePersistent, 2);
    EXPECT_EQ(toast->message(), "Connecting");
    QStringList seen;
    // Records each text only when it differs from the last one seen, so the list holds the order
    // of changes without repeats. With a 2 s countdown the steps are 1 and 0, with no 2, before
    // the connecting text.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (seen.isEmpty() || seen.last() != toast->message())
                seen << toast->message();
            return toast->message() == "Connecting...";
        },
        2000));
    EXPECT_EQ(seen, (QStringList{"Connecting", countdown(1), countdown(0), "Connecting..."}));
    EXPECT_FALSE(toast->tryNowButton()->isVisible());
}

TEST_F(ToastTest, TryNowFreezesTheTextAndReconnects)
{
    QPointer<MRXCustomToastView> toast = makeToast();
    // A 10 s countdown leaves time for the button to appear and be clicked before the countdown
    // ends.
    toast->updateToastWithMessage("Connecting", false, MRXToastTypePersistent, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast->tryNowButton()->isVisible(); }, 10000));
    QTest::mouseClick(toast->tryNowButton(), Qt::LeftButton);
    // The text is captured straight after the click; it must be unchanged 100 ms later, which
    // shows the countdown stopped.
    const QString frozen = toast->message();
    QTest::qWait(100);
    EXPECT_EQ(toast->message(), frozen);
    EXPECT_EQ(reconnections_, 1);
    EXPECT_FALSE(toast->isCountingDown());
}

TEST_F(ToastTest, NoNetworkTextReplacesTheMessage)
{
    reachable_ = false;
    QPointer<MRXCustomToastView> toast = makeToast();
    toast->updateToastWithMessage("Call failed", false, MRXToastTypePlain, 0);
    // With reachable_ false, the text passed in is replaced by the no-network text.
    EXPECT_EQ(toast->message(), StringTable::text("no_network"));
}

TEST(BadgeView, WidthFollowsTheTextLength)
{
    MRXBadgeView badge;
    const int height = badge.height();
    EXPECT_EQ(badge.cornerRadius(), 7.0);
    // Under the default font here, 7, 42 and 99+ give widths of 18, 23 and 30, which is 5 and then
    // 7 more, while the height never changes.
    for (const auto &[value, width] : {std::pair{"7", 18}, std::pair{"42", 23}, std::pair{"99+", 30}}) {
        badge.updateBadgeValue(value);
        EXPECT_EQ(badge.width(), width) << value;
        EXPECT_EQ(badge.height(), height);
    }
}

TEST(TabButton, TitleIsBlackOnlyWhileSelected)
{
    const QColor strip(249, 249, 249);
    MRXCustomTabViewButton button;
    button.setStripColor(strip);
    button.setTitle("Contacts");
    button.setSelected(true);
    EXPECT_EQ(button.titleColor(), QColor(Qt::black));
    button.setSelected(false);
    // Light grey, as dark as it must be to read on the strip.
    EXPECT_EQ(button.titleColor(), Colors::readableOn(Qt::lightGray, strip));
    // The unselected grey must reach the readable contrast on the strip but stay below 4.7, so it
    // is darkened only as far as needed.
    EXPECT_GE(Colors::contrastRatio(button.titleColor(), strip), Colors::kReadableContrast);
    EXPECT_LT(Colors::contrastRatio(button.titleColor(), strip), 4.7) << "no darker than it must be";
    EXPECT_EQ(button.accessibleName(), "Contacts");
}

// A text from outside cut short shows whole in its tooltip and its accessible name; one that fits
// has no tooltip.
TEST(ElidedText, CutShortShowsWholeInTheTooltipAndTheAccessibleName)
{
    // Sends a synthetic tooltip help event at (4, 4) and reads back the tooltip. Hiding any
    // earlier tooltip first means a visible one afterwards came from this widget.
    const auto tooltipOf = [](QWidget &widget) {
        QToolTip::hideText();
        const QPoint inside(4, 4);
        QHelpEvent help(QEvent::ToolTip, inside, widget.mapToGlobal(inside));
        QApplication::sendEvent(&widget, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const struct {
        const char *name;
        QString text;
        bool cutShort;
    } cases[] = {{"fits", QStringLiteral("Bob Roe"), false}, {"too wide", QString(200, QLatin1Char('W')), true}};
    for (const auto &c : cases) {
        ElidedLabel label(c.text);
        label.resize(150, 24);
        label.show();
        EXPECT_EQ(label.isElided(), c.cutShort) << c.name;
        EXPECT_EQ(tooltipOf(label), c.cutShort ? c.text : QString()) << c.name;
        // The accessible name is the full text in both cases, whether or not the widget is elided.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name), c.text) << c.name;

        ElidedButton button(c.text);
        button.resize(150, 30);
        button.show();
        EXPECT_EQ(tooltipOf(button), c.cutShort ? c.text : QString()) << c.name;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&button)->text(QAccessible::Name), c.text) << c.name;
    }
    // Hidden at the end so a leftover tooltip does not carry into other tests.
    QToolTip::hideText();
}
