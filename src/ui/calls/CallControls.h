#pragma once

#include <QString>

class ElidedLabel;
class MRXCustomButton;
class QColor;
class QIcon;
class QLabel;
class QPushButton;
class QWidget;

// Buttons and fields of the call screens, titled from the string table and named for screen readers.
// The screens are dark; their buttons are one set: a grey layer with a light title, turned white
// with a dark title while a toggle is on, and the call actions filled green or red.
namespace CallControls {

// The title is the text of the key; the accessible name is that of accessibleKey, or the title.
QPushButton *button(const QString &titleKey, const QString &objectName, QWidget *parent,
                    const QString &accessibleKey = {});
// The same, filled with the green of answering and calling.
QPushButton *answerButton(const QString &titleKey, const QString &objectName, QWidget *parent);

// A control of a call in progress, its image (resources/images) above its title.
MRXCustomButton *control(const QString &titleKey, const QString &objectName, const QString &imageName, QWidget *parent);
// A smaller button of a call screen's top row, its image before its title.
MRXCustomButton *topButton(const QString &titleKey, const QString &objectName, QWidget *parent);
// The call actions, filled, the handset before the title: answer green, decline, cancel and end red.
MRXCustomButton *answerCallButton(const QString &titleKey, const QString &objectName, QWidget *parent);
MRXCustomButton *endCallButton(const QString &titleKey, const QString &objectName, QWidget *parent);
// A button of the strip that switches between the call and the keypad, its image above its title;
// the page in view has its button on a layer.
MRXCustomButton *stripButton(const QString &titleKey, const QString &objectName, QWidget *parent);
void showStripButtonSelected(MRXCustomButton *button, const QString &imageName, bool selected);
// An image of the set, light on the dark screens and dark on a control that is on.
QIcon image(const QString &imageName);

// The dark grey the call screens and the in-call keypad paint behind their controls.
QColor background();

QLabel *field(const QString &objectName, const QString &accessibleKey, QWidget *parent, int pointSize = 13);
// A field for text from outside (a caller's name or number): plain text, elided to its width.
ElidedLabel *outsideTextField(const QString &objectName, const QString &accessibleKey, QWidget *parent,
                              int pointSize = 13);

} // namespace CallControls
