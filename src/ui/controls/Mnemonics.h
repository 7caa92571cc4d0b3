#pragma once

#include <QString>

// Alt-key letters for menu titles and items: each text gets the first free letter that starts a
// word, else the first free letter, among the letters its neighbours have taken.
namespace Mnemonics {

// The text with "&" before its letter (and its own ampersands doubled); `taken` gains the letter.
QString marked(const QString &text, QString &taken);

} // namespace Mnemonics
