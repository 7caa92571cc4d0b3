#include "base/StringUtilities.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrl>
#include <QtDebug>

#include <algorithm>

namespace StringUtilities {

QString md5(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString urlEncode(const QString &text)
{
    // "%20" can only come from a blank: "%" itself is encoded.
    return QString::fromLatin1(QUrl::toPercentEncoding(text)).replace(QLatin1String("%20"), QLatin1String("+"));
}

QString initialLetters(const QString &text)
{
    if (text.isEmpty() || text.at(0).isSpace())
        return QString(QLatin1String(""));
    // The first code point, so a name that starts outside the BMP keeps both halves.
    const qsizetype length = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(length).toUpper();
}

QString phoneNumberByRemovingSpecialCharacters(const QString &text)
{
    static const QString allowed = QStringLiteral("0123456789*#+");
    QString cleaned;
    for (const QChar c : text)
        if (allowed.contains(c))
            cleaned += c;
    if (cleaned.isEmpty()) {
        qInfo("No phone number");
        return {};
    }
    qInfo("trimmed %s", qUtf8Printable(cleaned));
    return cleaned;
}

bool isValidEmail(const QString &text)
{
    // The top-level part may be longer than four letters (".online", ".agency").
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}")));
    return pattern.match(text).hasMatch();
}

QString removingCharacters(const QString &text, const QString &characters)
{
    if (characters.isNull())
        return QString(QLatin1String(""));
    QString out;
    for (const QChar c : text)
        if (!characters.contains(c))
            out += c;
    return out;
}

QString combined(const QString &first, const QString &second)
{
    return QStringLiteral("%1 %2").arg(directionIsolated(first), directionIsolated(second));
}

QString directionIsolated(const QString &text)
{
    // The embeddings and overrides with their pop, and the isolates with theirs.
    static const QString controls = QStringLiteral("\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069");
    const bool directional
        = std::any_of(text.cbegin(), text.cend(), [](QChar character) { return controls.contains(character); });
    return directional ? QChar(0x2068) + text + QChar(0x2069) : text;
}

} // namespace StringUtilities
