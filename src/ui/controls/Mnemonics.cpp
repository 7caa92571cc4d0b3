#include "ui/controls/Mnemonics.h"

namespace Mnemonics {

QString marked(const QString &text, QString &taken)
{
    const auto free = [&](qsizetype at) { return text[at].isLetter() && !taken.contains(text[at].toLower()); };
    qsizetype chosen = -1;
    for (qsizetype at = 0; at < text.size() && chosen < 0; ++at)
        if ((at == 0 || !text[at - 1].isLetter()) && free(at))
            chosen = at;
    for (qsizetype at = 0; at < text.size() && chosen < 0; ++at)
        if (free(at))
            chosen = at;

    QString result;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (at == chosen)
            result += QLatin1Char('&');
        result += text[at];
        if (text[at] == QLatin1Char('&'))
            result += QLatin1Char('&');
    }
    if (chosen >= 0)
        taken += text[chosen].toLower();
    return result;
}

} // namespace Mnemonics
