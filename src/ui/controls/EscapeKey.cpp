#include "ui/controls/EscapeKey.h"

#include <QShortcut>
#include <QWidget>

namespace EscapeKey {

void onEscape(QWidget *screen, const std::function<void()> &action)
{
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), screen);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, screen, action);
}

} // namespace EscapeKey
