#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Buttons and fields of the call screens, titled from the string table and named for screen readers.
namespace CallControls {

// The title is the text of the key; the accessible name is that of accessibleKey, or the title.
QPushButton *button(const QString &titleKey, const QString &objectName, QWidget *parent,
                    const QString &accessibleKey = {});
// The green of answering and calling, the red of ending a call.
void styleAsAnswer(QPushButton *button);
void styleAsHangUp(QPushButton *button);

QLabel *field(const QString &objectName, const QString &accessibleKey, QWidget *parent, int pointSize = 13);

} // namespace CallControls
