#include "ui/tabs/AccessibleContactsTab.h"

#include "ui/tabs/ContactsViewController.h"
#include "ui/tabs/MRXCustomContactTableViewCell.h"

AccessibleContactsTab::AccessibleContactsTab(ContactsViewController *tab)
    : AccessiblePlainWidget(tab)
{
}

ContactsViewController *AccessibleContactsTab::tab() const
{
    return static_cast<ContactsViewController *>(widget());
}

int AccessibleContactsTab::childCount() const
{
    return AccessiblePlainWidget::childCount() + (tab()->expandedCell() ? 1 : 0);
}

QAccessibleInterface *AccessibleContactsTab::child(int index) const
{
    if (index == AccessiblePlainWidget::childCount())
        return QAccessible::queryAccessibleInterface(tab()->expandedCell());
    return AccessiblePlainWidget::child(index);
}

int AccessibleContactsTab::indexOfChild(const QAccessibleInterface *child) const
{
    MRXCustomContactTableViewCell *cell = tab()->expandedCell();
    if (cell && child && child->object() == cell)
        return AccessiblePlainWidget::childCount();
    return AccessiblePlainWidget::indexOfChild(child);
}
