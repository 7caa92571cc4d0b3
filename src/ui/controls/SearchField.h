#pragma once

class QLineEdit;

// The search fields of the tabs and the contact picker: a clear button that screen readers can name.
namespace SearchField {

void enableClearButton(QLineEdit *field);

} // namespace SearchField
