#include "ui/calls/CallControls.h"

#include "base/StringTable.h"
#include "ui/calls/FilledCallButton.h"
#include "ui/controls/ElidedLabel.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace CallControls {

namespace {

QPushButton *named(QPushButton *button, const QString &objectName, const QString &accessibleName)
{
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(false);
    return button;
}

QPushButton *filled(const QString &titleKey, const QString &objectName, QWidget *parent, const QColor &colour)
{
    const QString title = StringTable::text(titleKey);
    return named(new FilledCallButton(title, colour, parent), objectName, title);
}

// Light text on the dark screens. One palette shared by every field: labels draw their text
// directly, so it leaves nothing in the style's pixmap cache as a palette per screen would.
const QPalette &fieldPalette()
{
    static const QPalette light = [] {
        QPalette palette;
        palette.setColor(QPalette::WindowText, Qt::white);
        return palette;
    }();
    return light;
}

void styleField(QLabel *label, const QString &objectName, const QString &accessibleKey, int pointSize)
{
    label->setObjectName(objectName);
    label->setPalette(fieldPalette());
    // The text is the name a screen reader reads, so it changes with what is shown; the
    // description says what the text is.
    label->setAccessibleDescription(StringTable::text(accessibleKey));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
}

} // namespace

QColor background()
{
    return QColor(34, 34, 34);
}

QPushButton *button(const QString &titleKey, const QString &objectName, QWidget *parent, const QString &accessibleKey)
{
    return named(new QPushButton(StringTable::text(titleKey), parent), objectName,
                 StringTable::text(accessibleKey.isEmpty() ? titleKey : accessibleKey));
}

QPushButton *answerButton(const QString &titleKey, const QString &objectName, QWidget *parent)
{
    return filled(titleKey, objectName, parent, QColor(0x4b, 0xaa, 0x39));
}

QPushButton *hangUpButton(const QString &titleKey, const QString &objectName, QWidget *parent)
{
    return filled(titleKey, objectName, parent, QColor(0xe0, 0x39, 0x3e));
}

QLabel *field(const QString &objectName, const QString &accessibleKey, QWidget *parent, int pointSize)
{
    auto *label = new QLabel(parent);
    styleField(label, objectName, accessibleKey, pointSize);
    return label;
}

ElidedLabel *outsideTextField(const QString &objectName, const QString &accessibleKey, QWidget *parent, int pointSize)
{
    auto *label = new ElidedLabel(QString(), parent);
    styleField(label, objectName, accessibleKey, pointSize);
    return label;
}

} // namespace CallControls
