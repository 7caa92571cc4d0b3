#include "ui/controls/TextEntry.h"

#include <QWidget>

namespace TextEntry {

bool takesTypedText(const QWidget *widget)
{
    // Qt's editors ask for the input method exactly while they can be typed into.
    return widget && widget->testAttribute(Qt::WA_InputMethodEnabled);
}

} // namespace TextEntry
