#include "ui/calls/CallControls.h"

#include "base/StringTable.h"

#include <QLabel>
#include <QPushButton>

namespace CallControls {

QPushButton *button(const QString &titleKey, const QString &objectName, QWidget *parent, const QString &accessibleKey)
{
    auto *button = new QPushButton(StringTable::text(titleKey), parent);
    button->setObjectName(objectName);
    button->setAccessibleName(StringTable::text(accessibleKey.isEmpty() ? titleKey : accessibleKey));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(false);
    return button;
}

QLabel *field(const QString &objectName, const QString &accessibleKey, QWidget *parent, int pointSize)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAccessibleName(StringTable::text(accessibleKey));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    return label;
}

} // namespace CallControls
