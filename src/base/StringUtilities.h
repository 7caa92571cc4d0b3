#pragma once

#include <QString>

// Small text operations shared by sign-in, contacts and the call screens.
namespace StringUtilities {

// MD5 of the UTF-8 bytes up to the first NUL, as 32 lower-case hexadecimal digits.
QString md5(const QString &text);

// Byte-wise query encoding: blank -> "+", A-Z a-z 0-9 - . _ ~ unchanged, everything else "%XX".
QString urlEncode(const QString &text);

// The upper-cased first character of the first word; empty when the text starts with white space.
QString initialLetters(const QString &text);

// Keeps only "0123456789*#+"; a null text when nothing is left.
QString phoneNumberByRemovingSpecialCharacters(const QString &text);

bool isValidEmail(const QString &text);

QString removingCharacters(const QString &text, const QString &characters);

// "first second", a null text taken as empty, so one blank always separates them. A part that holds
// a direction override, embedding or isolate keeps it to itself (see directionIsolated).
QString combined(const QString &first, const QString &second);

// The text in a direction run of its own (between FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE)
// when it holds an explicit direction control, so that control never reorders what follows it;
// other texts unchanged.
QString directionIsolated(const QString &text);

} // namespace StringUtilities
