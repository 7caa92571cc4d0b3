#include "ui/controls/AccessibleLink.h"

#include "ui/controls/MRXCustomColorView.h"

AccessibleLink::AccessibleLink(MRXCustomColorView *view)
    : QAccessibleWidget(view, QAccessible::Link)
{
}

QStringList AccessibleLink::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled())
        names << pressAction();
    return names + QAccessibleWidget::actionNames();
}

void AccessibleLink::doAction(const QString &actionName)
{
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    if (widget()->isEnabled())
        static_cast<MRXCustomColorView *>(widget())->click();
}
