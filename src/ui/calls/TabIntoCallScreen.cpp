#include "ui/calls/TabIntoCallScreen.h"

#include <QKeyEvent>
#include <QWidget>

TabIntoCallScreen::TabIntoCallScreen(QWidget *field, QWidget *screen)
    : QObject(screen)
    , field_(field)
    , screen_(screen)
{
    field_->installEventFilter(this);
}

TabIntoCallScreen::~TabIntoCallScreen()
{
    if (field_)
        field_->removeEventFilter(this);
}

bool TabIntoCallScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != field_)
        return false;
    if (event->type() == QEvent::FocusOut) {
        // The window or a menu of the field taking the keyboard for a while leaves the field the user's.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            deleteLater();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Tab || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    screen_->setFocus(Qt::TabFocusReason);
    return true;
}
