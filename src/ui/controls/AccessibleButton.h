#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

// A button as a screen reader sees it: the role of what it is (a page tab of the tab strip, a
// radio button of a group, a check box, a toggle or plain button) with its checked state, and
// actions that do exactly what a click does. Qt's own view toggles a checkable button without
// the click its handlers listen to.
class AccessibleButton : public QAccessibleWidget {
public:
    explicit AccessibleButton(QAbstractButton *button);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text text) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    QAbstractButton *button() const;
};
