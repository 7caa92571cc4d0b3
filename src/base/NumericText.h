#pragma once

#include <QString>

// Numbers read from the start of a text, as the statistics texts need them:
// leading blanks are skipped, whatever follows the number ("12 ms") is ignored,
// and a text that does not start with a number reads as 0.
namespace NumericText {

// Clamped to the 32-bit range.
int intValue(const QString &text);
float floatValue(const QString &text);

// A number read from outside made an int without undefined behaviour: truncated toward zero,
// clamped to the 32-bit range, NaN as 0.
int truncatedInt(double value);

} // namespace NumericText
