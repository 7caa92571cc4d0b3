#pragma once

#include "ui/controls/AccessiblePlainWidget.h"

class ContactsViewController;

// The contacts tab as a screen reader sees it: its own widgets, then the expanded row's widget.
// Qt's list view reports only its cells, never a widget placed in a row, so the expanded row's
// numbers would otherwise be out of reach of the accessibility bus.
class AccessibleContactsTab : public AccessiblePlainWidget {
public:
    explicit AccessibleContactsTab(ContactsViewController *tab);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    ContactsViewController *tab() const;
};
