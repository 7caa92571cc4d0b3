#include "ui/controls/SearchField.h"

#include "base/StringTable.h"

#include <QLineEdit>
#include <QToolButton>

namespace SearchField {

void enableClearButton(QLineEdit *field)
{
    field->setClearButtonEnabled(true);
    // Qt makes the button without a name of its own.
    for (QToolButton *button : field->findChildren<QToolButton *>())
        button->setAccessibleName(StringTable::text(QStringLiteral("clear_search")));
}

} // namespace SearchField
