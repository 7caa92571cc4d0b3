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

namespace {

void styleFilled(QPushButton *button, const QColor &colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    palette.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(palette);
    button->setMinimumSize(120, 40);
}

} // namespace

void styleAsAnswer(QPushButton *button)
{
    styleFilled(button, QColor(0x4b, 0xaa, 0x39));
}

void styleAsHangUp(QPushButton *button)
{
    styleFilled(button, QColor(0xe0, 0x39, 0x3e));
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
