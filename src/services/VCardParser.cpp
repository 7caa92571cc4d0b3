#include "services/VCardParser.h"

#include <QHash>

#include <optional>

namespace {

struct ContentLine {
    QString group;
    QString name; // upper case
    QHash<QString, QStringList> parameters; // upper-case name -> values
    QString value;
};

// What keeps a separator from splitting: double quotes around it (parameters) or a
// backslash before it (values, which are unescaped on the way).
enum class Protection { Quotes, Escapes };

QStringList splitAt(const QString &text, QChar separator, Protection protection)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (protection == Protection::Escapes && c == u'\\' && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            current += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
            continue;
        }
        if (protection == Protection::Quotes && c == u'"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}

QStringList splitOutsideQuotes(const QString &text, QChar separator)
{
    return splitAt(text, separator, Protection::Quotes);
}

// Splits a structured value at separators that are not escaped, then unescapes each part.
QStringList splitComponents(const QString &value, QChar separator)
{
    return splitAt(value, separator, Protection::Escapes);
}

QString unescape(const QString &value)
{
    return splitComponents(value, QChar()).join(QString());
}

bool parseLine(const QString &text, ContentLine *line)
{
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size() && colon < 0; ++i) {
        if (text.at(i) == u'"')
            quoted = !quoted;
        else if (text.at(i) == u':' && !quoted)
            colon = i;
    }
    if (colon <= 0)
        return false;
    const QStringList head = splitOutsideQuotes(text.left(colon), u';');
    QString name = head.first().trimmed();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) {
        line->group = name.left(dot).toLower();
        name = name.mid(dot + 1);
    }
    if (name.isEmpty())
        return false;
    line->name = name.toUpper();
    for (const QString &parameter : head.mid(1)) {
        const qsizetype equals = parameter.indexOf(u'=');
        // vCard 2.1 style "TEL;WORK;VOICE:" names types without "TYPE=".
        const QString key = equals < 0 ? QStringLiteral("TYPE") : parameter.left(equals).trimmed().toUpper();
        const QString values = equals < 0 ? parameter : parameter.mid(equals + 1);
        for (QString value : splitOutsideQuotes(values, u',')) {
            value = value.trimmed();
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            line->parameters[key] << value;
        }
    }
    line->value = text.mid(colon + 1);
    return true;
}

QStringList lowerCase(const QStringList &values)
{
    QStringList lower;
    for (const QString &value : values)
        for (const QString &part : value.split(u',', Qt::SkipEmptyParts))
            lower << part.trimmed().toLower();
    return lower;
}

QByteArray inlinePhoto(const ContentLine &line)
{
    const QStringList encoding = lowerCase(line.parameters.value(QStringLiteral("ENCODING")));
    QString value = line.value;
    value.remove(u' ');
    if (encoding.contains(QLatin1String("b")) || encoding.contains(QLatin1String("base64")))
        return QByteArray::fromBase64(value.toLatin1());
    // vCard 4.0: a data URI.
    if (value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const qsizetype comma = value.indexOf(u',');
        if (comma > 0 && value.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
            return QByteArray::fromBase64(value.mid(comma + 1).toLatin1());
    }
    return {}; // a link to a photo elsewhere is never fetched
}

QString telephoneNumber(const QString &value)
{
    QString number = unescape(value).trimmed();
    if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        number = number.mid(4);
    return number;
}

// Holds one card while its lines are read.
class CardBuilder {
public:
    void add(const ContentLine &line)
    {
        if (line.name == QLatin1String("UID")) {
            card_.uid = unescape(line.value).trimmed();
        } else if (line.name == QLatin1String("FN")) {
            card_.formattedName = unescape(line.value).trimmed();
        } else if (line.name == QLatin1String("N")) {
            const QStringList parts = splitComponents(line.value, u';');
            card_.familyName = parts.value(0).trimmed();
            card_.givenName = parts.value(1).trimmed();
            card_.middleName = parts.value(2).trimmed();
        } else if (line.name == QLatin1String("ORG")) {
            card_.organization = splitComponents(line.value, u';').value(0).trimmed();
        } else if (line.name == QLatin1String("TEL")) {
            const QString number = telephoneNumber(line.value);
            if (!number.isEmpty()) {
                card_.phones.append({lowerCase(line.parameters.value(QStringLiteral("TYPE"))), QString(), number});
                phoneGroups_ << line.group;
            }
        } else if (line.name == QLatin1String("EMAIL")) {
            const QString email = unescape(line.value).trimmed();
            if (!email.isEmpty())
                card_.emails << email;
        } else if (line.name == QLatin1String("PHOTO")) {
            card_.photo = inlinePhoto(line);
        } else if (line.name == QLatin1String("X-ABLABEL") && !line.group.isEmpty()) {
            labels_[line.group] = unescape(line.value).trimmed();
        }
    }

    VCardContact finish()
    {
        for (qsizetype i = 0; i < card_.phones.size(); ++i)
            if (!phoneGroups_[i].isEmpty())
                card_.phones[i].label = labels_.value(phoneGroups_[i]);
        return card_;
    }

private:
    VCardContact card_;
    QStringList phoneGroups_;
    QHash<QString, QString> labels_;
};

// Joins folded lines: a line starting with a blank or a tab continues the one before.
QStringList unfoldedLines(const QByteArray &data)
{
    QStringList lines;
    for (QString line : QString::fromUtf8(data).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if ((line.startsWith(u' ') || line.startsWith(u'\t')) && !lines.isEmpty())
            lines.last() += line.mid(1);
        else
            lines << line;
    }
    return lines;
}

} // namespace

VCardParser::Result VCardParser::parse(const QByteArray &data)
{
    Result result;
    std::optional<CardBuilder> card;
    int lineNumber = 0;
    for (const QString &text : unfoldedLines(data)) {
        ++lineNumber;
        if (text.trimmed().isEmpty())
            continue;
        ContentLine line;
        if (!parseLine(text, &line)) {
            if (card)
                result.problems << QStringLiteral("line %1 is not a vCard property").arg(lineNumber);
            continue;
        }
        const QString value = line.value.trimmed().toUpper();
        if (line.name == QLatin1String("BEGIN") && value == QLatin1String("VCARD")) {
            if (card)
                result.problems << QStringLiteral("card before line %1 has no END line").arg(lineNumber);
            card.emplace();
        } else if (line.name == QLatin1String("END") && value == QLatin1String("VCARD")) {
            if (card)
                result.contacts << card->finish();
            card.reset();
        } else if (card) {
            card->add(line);
        }
    }
    if (card)
        result.problems << QStringLiteral("the last card has no END line");
    return result;
}
