#include "ui/calls/KeypadCharacters.h"

namespace KeypadCharacters {

QString getEquivalentCharacterFor(int tag)
{
    if (tag >= 1000 && tag <= 1009)
        return QString::number(tag - 1000);
    if (tag == 1010)
        return QStringLiteral("*");
    if (tag == 1011)
        return QStringLiteral("#");
    return QString(QLatin1String(""));
}

} // namespace KeypadCharacters
