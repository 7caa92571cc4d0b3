#pragma once

class QWidget;

namespace TextEntry {

// A field that takes what the user types as text (a line or text editor that can be edited).
bool takesTypedText(const QWidget *widget);

} // namespace TextEntry
