#pragma once

#include "ui/controls/AccessiblePlainWidget.h"

class MRXCustomContactTableViewCell;

// The expanded row of the contacts tab, a child of the tab for a screen reader (the list view
// does not report widgets placed in its rows), so its parent is the tab too.
class AccessibleExpandedContact : public AccessiblePlainWidget {
public:
    explicit AccessibleExpandedContact(MRXCustomContactTableViewCell *cell);

    QAccessibleInterface *parent() const override;
};
