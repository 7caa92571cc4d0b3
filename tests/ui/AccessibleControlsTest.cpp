#include "ui/AccessibleControls.h"
#include "support/CaseName.h"
#include "ui/controls/MRXCustomLine.h"
#include "ui/controls/MRXCustomTabViewButton.h"
#include "ui/controls/MRXCustomToastView.h"
#include "ui/controls/TabStrip.h"
#include "ui/controls/TextLinkView.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A control made the way the screens make theirs, and the signal a click on it gives.
struct Made {
    QWidget *widget;
    QSignalSpy *clicks;
};

struct ActionCase {
    const char *what;
    std::function<Made(QWidget *parent)> make;
    QAccessible::Role role;
    bool checkable;
};

Made button(QAbstractButton *button)
{
    return {button, new QSignalSpy(button, &QAbstractButton::clicked)};
}

const ActionCase kCases[] = {
    {"ToggleButton",
     [](QWidget *parent) {
         auto *mute = new QPushButton(QStringLiteral("Mute"), parent);
         mute->setAccessibleName(mute->text());
         mute->setCheckable(true);
         return button(mute);
     },
     QAccessible::Button, true},
    {"PlainButton", [](QWidget *parent) { return button(new QPushButton(QStringLiteral("End"), parent)); },
     QAccessible::Button, false},
    {"PageTab",
     [](QWidget *parent) {
         auto *tab = new MRXCustomTabViewButton(parent);
         tab->setTitle(QStringLiteral("Recents"));
         return button(tab);
     },
     QAccessible::PageTab, true},
    {"TabStripButtonThatIsNoTab",
     [](QWidget *parent) {
         auto *voicemail = new MRXCustomTabViewButton(parent);
         voicemail->setCheckable(false);
         voicemail->setTitle(QStringLiteral("Voicemail"));
         return button(voicemail);
     },
     QAccessible::Button, false},
    {"RadioButton",
     [](QWidget *parent) {
         auto *filter = new QPushButton(QStringLiteral("All"), parent);
         filter->setCheckable(true);
         filter->setAutoExclusive(true);
         return button(filter);
     },
     QAccessible::RadioButton, true},
    {"CheckBox", [](QWidget *parent) { return button(new QCheckBox(QStringLiteral("Stay"), parent)); },
     QAccessible::CheckBox, true},
    {"Link",
     [](QWidget *parent) {
         auto *link = new TextLinkView(QStringLiteral("Sign in with e-mail"), parent);
         return Made{link, new QSignalSpy(link, &MRXCustomColorView::userDidClickOnView)};
     },
     QAccessible::Link, false},
};

class AccessibleActionTest : public ::testing::TestWithParam<ActionCase> {
protected:
    AccessibleActionTest() { AccessibleControls::install(); }
    ~AccessibleActionTest() override { delete made_.clicks; }

    QAccessibleInterface *make()
    {
        made_ = GetParam().make(&window_);
        window_.show();
        return QAccessible::queryAccessibleInterface(made_.widget);
    }

    QWidget window_;
    Made made_{};
};

TEST_P(AccessibleActionTest, TheActionDoesWhatAClickDoes)
{
    QAccessibleInterface *control = make();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->role(), GetParam().role);
    EXPECT_FALSE(control->text(QAccessible::Name).isEmpty());
    QAccessibleActionInterface *actions = control->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QString action = actions->actionNames().constFirst();
    EXPECT_EQ(action,
              GetParam().checkable ? QAccessibleActionInterface::toggleAction()
                                   : QAccessibleActionInterface::pressAction());

    actions->doAction(action);
    EXPECT_EQ(made_.clicks->count(), 1);
    EXPECT_EQ(control->state().checkable, GetParam().checkable);
    EXPECT_EQ(control->state().checked, GetParam().checkable) << "checked as a click checks it";
    if (GetParam().role == QAccessible::PageTab) {
        EXPECT_TRUE(control->state().selected);
    }

    made_.widget->setEnabled(false);
    EXPECT_FALSE(actions->actionNames().contains(action));
    actions->doAction(action);
    EXPECT_EQ(made_.clicks->count(), 1) << "a disabled control does nothing";
}

INSTANTIATE_TEST_SUITE_P(Controls, AccessibleActionTest, ::testing::ValuesIn(kCases), CaseName());

TEST(AccessibleRolesTest, APlainWidgetOfOursIsAFrameWhileItIsAWindowAsTheStatisticsWindowIs)
{
    AccessibleControls::install();
    auto *plain = new MRXCustomLine(Qt::Horizontal);
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(plain);
    EXPECT_EQ(shown->role(), QAccessible::Window);
    QWidget host;
    plain->setParent(&host);
    EXPECT_EQ(shown->role(), QAccessible::Client) << "put in place, it is part of its window";
    QLineEdit field;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&field)->role(), QAccessible::EditableText)
        << "Qt's own widgets keep their own view";
}

TEST(AccessibleRolesTest, TheTabStripIsATabListAndTheToastAnAlertNamedByItsMessage)
{
    AccessibleControls::install();
    QWidget window;
    auto *strip = new TabStrip(&window);
    auto *toast = new MRXCustomToastView({}, &window);
    window.show();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(strip)->role(), QAccessible::PageTabList);
    QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(toast);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    toast->updateToastWithMessage(QStringLiteral("Call transferred"), false, MRXToastTypePersistent, 0);
    EXPECT_EQ(alert->text(QAccessible::Name), QStringLiteral("Call transferred"));
}

} // namespace
