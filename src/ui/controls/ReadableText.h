#pragma once

class QColor;
class QFont;
class QPalette;

// The least size a text of the window takes: the desktop's small font size, or its general font size
// where that is smaller (some desktops name no small font and Qt then answers with a large default).
namespace ReadableText {

int minimumPixelSize();

// The font, made as large as the least readable size when it is smaller.
QFont atLeastReadable(const QFont &font);

// The palette with its placeholder text (the hint in an empty field) dark enough to read on the
// field, as the nearest colour to the one the style gives it.
QPalette withReadablePlaceholder(QPalette palette);

} // namespace ReadableText
