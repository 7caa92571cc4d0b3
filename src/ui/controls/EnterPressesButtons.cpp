#include "ui/controls/EnterPressesButtons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

void EnterPressesButtons::install()
{
    static auto *filter = new EnterPressesButtons(qApp);
    qApp->installEventFilter(filter);
}

bool EnterPressesButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
        return false;
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || !button->hasFocus() || !button->isEnabled())
        return false;
    button->click();
    return true;
}
