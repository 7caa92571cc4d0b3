#pragma once

#include <QString>

// The characters of the keypads' buttons, by button tag.
namespace KeypadCharacters {

// Keypad tags 1000-1009 give "0"-"9", 1010 "*", 1011 "#", any other tag "".
QString getEquivalentCharacterFor(int tag);

} // namespace KeypadCharacters
