#include "ui/controls/AccessibleButton.h"

#include "ui/controls/MRXCustomTabViewButton.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeySequence>
#include <QPushButton>

AccessibleButton::AccessibleButton(QAbstractButton *button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

QAbstractButton *AccessibleButton::button() const
{
    return static_cast<QAbstractButton *>(widget());
}

QAccessible::Role AccessibleButton::role() const
{
    // Checkable can change after the button is made (the voicemail button of the tab strip).
    if (qobject_cast<MRXCustomTabViewButton *>(button()) && button()->isCheckable())
        return QAccessible::PageTab;
    if (qobject_cast<QCheckBox *>(button()))
        return QAccessible::CheckBox;
    if (button()->isCheckable() && button()->autoExclusive())
        return QAccessible::RadioButton;
    return QAccessible::Button;
}

QAccessible::State AccessibleButton::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (button()->isCheckable()) {
        state.checkable = true;
        state.checked = button()->isChecked();
        switch (role()) {
        case QAccessible::PageTab:
            state.selectable = true;
            state.selected = button()->isChecked();
            break;
        case QAccessible::Button:
            // A toggle button: screen readers say "pressed" for its on state.
            state.pressed = button()->isChecked() || button()->isDown();
            break;
        default:
            break;
        }
    } else {
        state.pressed = button()->isDown();
    }
    if (const auto *push = qobject_cast<QPushButton *>(button()))
        state.defaultButton = push->isDefault();
    return state;
}

QString AccessibleButton::text(QAccessible::Text text) const
{
    switch (text) {
    case QAccessible::Name: {
        const QString name = button()->accessibleName();
        return name.isEmpty() ? QString(button()->text()).remove(QLatin1Char('&')) : name;
    }
    case QAccessible::Accelerator:
        return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
    default:
        return QAccessibleWidget::text(text);
    }
}

QStringList AccessibleButton::actionNames() const
{
    QStringList names;
    if (button()->isEnabled()) {
        if (button()->isCheckable())
            names << toggleAction();
        names << pressAction();
    }
    return names + QAccessibleWidget::actionNames();
}

void AccessibleButton::doAction(const QString &actionName)
{
    if (actionName != pressAction() && actionName != toggleAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    if (button()->isEnabled())
        button()->click();
}
