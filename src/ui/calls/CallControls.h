#pragma once

#include <QString>

class ElidedLabel;
class QColor;
class QLabel;
class QPushButton;
class QWidget;

// Buttons and fields of the call screens, titled from the string table and named for screen readers.
namespace CallControls {

// The title is the text of the key; the accessible name is that of accessibleKey, or the title.
QPushButton *button(const QString &titleKey, const QString &objectName, QWidget *parent,
                    const QString &accessibleKey = {});
// The same, filled with the green of answering and calling or the red of ending a call.
QPushButton *answerButton(const QString &titleKey, const QString &objectName, QWidget *parent);
QPushButton *hangUpButton(const QString &titleKey, const QString &objectName, QWidget *parent);

// The dark grey the call screens and the in-call keypad paint behind their controls.
QColor background();

QLabel *field(const QString &objectName, const QString &accessibleKey, QWidget *parent, int pointSize = 13);
// A field for text from outside (a caller's name or number): plain text, elided to its width.
ElidedLabel *outsideTextField(const QString &objectName, const QString &accessibleKey, QWidget *parent,
                              int pointSize = 13);

} // namespace CallControls
