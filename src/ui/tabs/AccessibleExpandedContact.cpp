#include "ui/tabs/AccessibleExpandedContact.h"

#include "ui/tabs/ContactsViewController.h"
#include "ui/tabs/MRXCustomContactTableViewCell.h"

AccessibleExpandedContact::AccessibleExpandedContact(MRXCustomContactTableViewCell *cell)
    : AccessiblePlainWidget(cell)
{
}

QAccessibleInterface *AccessibleExpandedContact::parent() const
{
    for (QWidget *ancestor = widget()->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto *tab = qobject_cast<ContactsViewController *>(ancestor))
            return QAccessible::queryAccessibleInterface(tab);
    return AccessiblePlainWidget::parent();
}
