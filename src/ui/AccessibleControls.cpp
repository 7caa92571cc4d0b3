#include "ui/AccessibleControls.h"

#include "ui/calls/MRXIncomingCallViewController.h"
#include "ui/controls/AccessibleButton.h"
#include "ui/controls/AccessibleLink.h"
#include "ui/controls/AccessiblePlainWidget.h"
#include "ui/controls/MRXCustomColorView.h"
#include "ui/controls/MRXCustomToastView.h"
#include "ui/controls/TabStrip.h"
#include "ui/tabs/AccessibleContactsTab.h"
#include "ui/tabs/AccessibleExpandedContact.h"
#include "ui/tabs/ContactsViewController.h"
#include "ui/tabs/MRXCustomContactTableViewCell.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QPushButton>
#include <QToolButton>

namespace AccessibleControls {

namespace {

// Called from the most derived class upwards; a widget being destroyed is already a plain
// QWidget here, so none of these casts hold for it.
QAccessibleInterface *create(const QString &, QObject *object)
{
    // Every button, as one may become checkable after it is made; menu buttons stay Qt's.
    if (auto *button = qobject_cast<QAbstractButton *>(object)) {
        const auto *tool = qobject_cast<QToolButton *>(button);
        const auto *push = qobject_cast<QPushButton *>(button);
        if ((tool && tool->menu()) || (push && push->menu()))
            return nullptr;
        return new AccessibleButton(button);
    }
    if (auto *view = qobject_cast<MRXCustomColorView *>(object))
        return new AccessibleLink(view);
    if (auto *toast = qobject_cast<MRXCustomToastView *>(object))
        return new QAccessibleWidget(toast, QAccessible::AlertMessage);
    // Announced as it shows, also while the keyboard stays in the field the user types in.
    if (auto *incoming = qobject_cast<MRXIncomingCallViewController *>(object))
        return new QAccessibleWidget(incoming, QAccessible::AlertMessage);
    if (auto *strip = qobject_cast<TabStrip *>(object))
        return new QAccessibleWidget(strip, QAccessible::PageTabList);
    if (auto *tab = qobject_cast<ContactsViewController *>(object))
        return new AccessibleContactsTab(tab);
    if (auto *cell = qobject_cast<MRXCustomContactTableViewCell *>(object))
        return new AccessibleExpandedContact(cell);
    // Plain widgets of ours, not Qt's own (whose classes start with Q and have their own views).
    auto *widget = qobject_cast<QWidget *>(object);
    const QMetaObject *type = object->metaObject();
    if (widget && type->superClass() == &QWidget::staticMetaObject && type->className()[0] != 'Q')
        return new AccessiblePlainWidget(widget);
    return nullptr;
}

} // namespace

void install()
{
    QAccessible::installFactory(create);
}

} // namespace AccessibleControls
