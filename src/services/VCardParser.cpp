#include "services/VCardParser.h"

#include <QByteArrayView>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr qsizetype kAllParts = std::numeric_limits<qsizetype>::max();

struct ContentLine {
    QString group;
    QString name; // upper case
    QHash<QString, QStringList> parameters; // upper-case name -> values
    QString value;
};

// Keeps the first problems and counts the rest, so a file of broken lines cannot flood the log;
// a problem past the cap is not even worded.
class Problems {
public:
    template <typename Wording> void add(Wording &&wording)
    {
        if (lines_.size() < VCardParser::kMaximumProblems)
            lines_ << wording();
        else
            ++leftOut_;
    }

    QStringList lines() const
    {
        if (leftOut_ == 0)
            return lines_;
        return lines_ + QStringList{QStringLiteral("%1 more problems left out").arg(leftOut_)};
    }

private:
    QStringList lines_;
    qsizetype leftOut_ = 0;
};

// The physical lines of a file (a CR before the LF dropped), joined into logical lines: a line
// starting with a blank or a tab continues the one before, and so does the line after a
// quoted-printable value that ends in "=" (vCard 2.1's soft line break).
class LineReader {
public:
    explicit LineReader(const QByteArray &data)
        : data_(data)
    {
    }

    bool atEnd() const { return position_ >= data_.size(); }

    // The number of the first physical line of the last logical line read.
    int lineNumber() const { return firstLineNumber_; }

    QByteArray next()
    {
        firstLineNumber_ = physicalLines_ + 1;
        QByteArray line = take().toByteArray();
        const bool quotedPrintable = isQuotedPrintable(line);
        while (!atEnd()) {
            const QByteArrayView following = peek();
            if (following.startsWith(' ') || following.startsWith('\t')) {
                line += take().sliced(1);
            } else if (quotedPrintable && line.endsWith('=')) {
                line.chop(1);
                line += take();
            } else {
                break;
            }
        }
        return line;
    }

private:
    // Read once per logical line, from its first physical line: a line without a colon is no property.
    static bool isQuotedPrintable(QByteArrayView line)
    {
        const qsizetype colon = line.indexOf(':');
        return colon > 0
            && QLatin1StringView(line.first(colon))
                   .contains(QLatin1StringView("QUOTED-PRINTABLE"), Qt::CaseInsensitive);
    }

    qsizetype endOfLine() const
    {
        const qsizetype end = data_.indexOf('\n', position_);
        return end < 0 ? data_.size() : end;
    }

    QByteArrayView peek() const
    {
        QByteArrayView line = data_.sliced(position_, endOfLine() - position_);
        return line.endsWith('\r') ? line.chopped(1) : line;
    }

    QByteArrayView take()
    {
        const QByteArrayView line = peek();
        position_ = endOfLine() + 1;
        ++physicalLines_;
        return line;
    }

    QByteArrayView data_;
    qsizetype position_ = 0;
    int physicalLines_ = 0;
    int firstLineNumber_ = 0;
};

bool isBlank(QByteArrayView line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

QChar unescaped(QChar escaped)
{
    return escaped == u'n' || escaped == u'N' ? QChar(u'\n') : escaped;
}

QString unescape(QStringView value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i)
        text += value.at(i) == u'\\' && i + 1 < value.size() ? unescaped(value.at(++i)) : value.at(i);
    return text;
}

// What keeps a separator from splitting: double quotes around it (parameters) or a
// backslash before it (values, which are unescaped on the way).
enum class Protection { Quotes, Escapes };

// At most maximumParts parts; whatever follows the last of them is dropped. Parameters (quote
// protection) have no empty parts: "TEL;;;TYPE=,,home" names one parameter with one value.
QStringList splitAt(QStringView text, QChar separator, Protection protection, qsizetype maximumParts)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (protection == Protection::Escapes && c == u'\\' && i + 1 < text.size()) {
            current += unescaped(text.at(++i));
            continue;
        }
        if (protection == Protection::Quotes && c == u'"')
            quoted = !quoted;
        if (c != separator || quoted) {
            current += c;
            continue;
        }
        if (protection == Protection::Escapes || !current.trimmed().isEmpty())
            parts << current;
        current.clear();
        if (parts.size() == maximumParts)
            return parts;
    }
    if (protection == Protection::Escapes || !current.trimmed().isEmpty())
        parts << current;
    return parts;
}

QStringList splitOutsideQuotes(QStringView text, QChar separator, qsizetype maximumParts)
{
    return splitAt(text, separator, Protection::Quotes, maximumParts);
}

// Splits a structured value at separators that are not escaped, then unescapes each part.
QStringList splitComponents(QStringView value, QChar separator, qsizetype maximumParts)
{
    return splitAt(value, separator, Protection::Escapes, maximumParts);
}

QStringList lowerCase(const QStringList &values)
{
    QStringList lower;
    for (const QString &value : values)
        for (const QString &part : splitOutsideQuotes(value, u',', VCardParser::kMaximumParameterValues))
            lower << part.trimmed().toLower();
    return lower;
}

// vCard 2.1 names parameters without "NAME=": "TEL;WORK;VOICE:", "NOTE;QUOTED-PRINTABLE:".
QString bareParameterName(const QString &value)
{
    static const QStringList encodings = {QStringLiteral("QUOTED-PRINTABLE"), QStringLiteral("BASE64"),
                                          QStringLiteral("8BIT"), QStringLiteral("7BIT")};
    return encodings.contains(value.trimmed(), Qt::CaseInsensitive) ? QStringLiteral("ENCODING")
                                                                    : QStringLiteral("TYPE");
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "=XX" becomes the byte XX; an "=" not followed by two hex digits stays as it is.
QByteArray quotedPrintableDecoded(QByteArrayView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int high = text[i] == '=' && i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
        if (low >= 0) {
            bytes += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// The value's bytes as text: quoted-printable decoded when the line says so, then read in the
// line's CHARSET (UTF-8 when it names none, or one we do not know).
QString decodedValue(QByteArrayView raw, const QHash<QString, QStringList> &parameters, QString *problem)
{
    const bool quotedPrintable
        = lowerCase(parameters.value(QStringLiteral("ENCODING"))).contains(QLatin1String("quoted-printable"));
    const QByteArray bytes = quotedPrintable ? quotedPrintableDecoded(raw) : raw.toByteArray();
    const QString charset = parameters.value(QStringLiteral("CHARSET")).value(0);
    if (charset.isEmpty())
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(charset.toLatin1().constData());
    if (!decoder.isValid()) {
        *problem = QStringLiteral("unknown charset \"%1\" read as UTF-8").arg(charset.left(40));
        return QString::fromUtf8(bytes);
    }
    return decoder.decode(bytes);
}

void addParameters(const QStringList &parameters, ContentLine *line, QString *problem)
{
    qsizetype valuesLeft = VCardParser::kMaximumParameterValues;
    for (const QString &parameter : parameters) {
        const qsizetype equals = parameter.indexOf(u'=');
        const QString key = equals < 0 ? bareParameterName(parameter) : parameter.left(equals).trimmed().toUpper();
        const QStringView values = equals < 0 ? QStringView(parameter) : QStringView(parameter).mid(equals + 1);
        // One more than fits, to tell a full line from one that overflows.
        for (QString value : splitOutsideQuotes(values, u',', valuesLeft + 1)) {
            if (valuesLeft == 0) {
                *problem = QStringLiteral("parameters after the first %1 values left out")
                               .arg(VCardParser::kMaximumParameterValues);
                return;
            }
            value = value.trimmed();
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            line->parameters[key] << value;
            --valuesLeft;
        }
    }
}

bool parseLine(QByteArrayView raw, ContentLine *line, QString *problem)
{
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < raw.size() && colon < 0; ++i) {
        if (raw[i] == '"')
            quoted = !quoted;
        else if (raw[i] == ':' && !quoted)
            colon = i;
    }
    if (colon <= 0)
        return false;
    const QString head = QString::fromUtf8(raw.first(colon));
    const qsizetype semicolon = head.indexOf(u';');
    QString name = head.left(semicolon).trimmed();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) {
        line->group = name.left(dot).toLower();
        name = name.mid(dot + 1);
    }
    if (name.isEmpty())
        return false;
    line->name = name.toUpper();
    if (semicolon >= 0) {
        const QStringView parameters = QStringView(head).mid(semicolon + 1);
        addParameters(splitOutsideQuotes(parameters, u';', VCardParser::kMaximumParameterValues + 1), line, problem);
    }
    line->value = decodedValue(raw.sliced(colon + 1), line->parameters, problem);
    return true;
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
            const QStringList parts = splitComponents(line.value, u';', 3);
            card_.familyName = parts.value(0).trimmed();
            card_.givenName = parts.value(1).trimmed();
            card_.middleName = parts.value(2).trimmed();
        } else if (line.name == QLatin1String("ORG")) {
            card_.organization = splitComponents(line.value, u';', 1).value(0).trimmed();
        } else if (line.name == QLatin1String("TEL")) {
            const QString number = telephoneNumber(line.value);
            if (!number.isEmpty() && hasRoomFor(card_.phones)) {
                card_.phones.append({lowerCase(line.parameters.value(QStringLiteral("TYPE"))), QString(), number});
                phoneGroups_ << line.group;
            }
        } else if (line.name == QLatin1String("EMAIL")) {
            const QString email = unescape(line.value).trimmed();
            if (!email.isEmpty() && hasRoomFor(card_.emails))
                card_.emails << email;
        } else if (line.name == QLatin1String("PHOTO")) {
            card_.photo = inlinePhoto(line);
        } else if (line.name == QLatin1String("X-ABLABEL") && !line.group.isEmpty()
                   && (labels_.contains(line.group) || hasRoomFor(labels_))) {
            labels_[line.group] = unescape(line.value).trimmed();
        }
    }

    qsizetype valuesLeftOut() const { return valuesLeftOut_; }

    VCardContact finish()
    {
        for (qsizetype i = 0; i < card_.phones.size(); ++i)
            if (!phoneGroups_[i].isEmpty())
                card_.phones[i].label = labels_.value(phoneGroups_[i]);
        return card_;
    }

private:
    template <typename Container> bool hasRoomFor(const Container &values)
    {
        if (values.size() < VCardParser::kMaximumValuesPerCard)
            return true;
        ++valuesLeftOut_;
        return false;
    }

    VCardContact card_;
    QStringList phoneGroups_;
    QHash<QString, QString> labels_;
    qsizetype valuesLeftOut_ = 0;
};

} // namespace

VCardParser::Result VCardParser::parse(const QByteArray &data)
{
    Result result;
    Problems problems;
    std::optional<CardBuilder> card;
    LineReader lines(data);
    while (!lines.atEnd()) {
        const QByteArray text = lines.next();
        const int lineNumber = lines.lineNumber();
        if (isBlank(text))
            continue;
        ContentLine line;
        QString problem;
        if (!parseLine(text, &line, &problem)) {
            if (card)
                problems.add([&] { return QStringLiteral("line %1 is not a vCard property").arg(lineNumber); });
            continue;
        }
        if (!problem.isEmpty() && card)
            problems.add([&] { return QStringLiteral("line %1: %2").arg(lineNumber).arg(problem); });
        const QString value = line.value.trimmed().toUpper();
        if (line.name == QLatin1String("BEGIN") && value == QLatin1String("VCARD")) {
            if (card)
                problems.add([&] { return QStringLiteral("card before line %1 has no END line").arg(lineNumber); });
            if (result.contacts.size() == kMaximumCards) {
                card.reset();
                problems.add([&] {
                    return QStringLiteral("cards from line %1 on left out: a file holds at most %2")
                        .arg(lineNumber)
                        .arg(kMaximumCards);
                });
                break;
            }
            card.emplace();
        } else if (line.name == QLatin1String("END") && value == QLatin1String("VCARD")) {
            if (card && card->valuesLeftOut() > 0)
                problems.add([&] {
                    return QStringLiteral("card ending at line %1: %2 values beyond %3 of a kind left out")
                        .arg(lineNumber)
                        .arg(card->valuesLeftOut())
                        .arg(kMaximumValuesPerCard);
                });
            if (card)
                result.contacts << card->finish();
            card.reset();
        } else if (card) {
            card->add(line);
        }
    }
    if (card)
        problems.add([] { return QStringLiteral("the last card has no END line"); });
    result.problems = problems.lines();
    return result;
}
