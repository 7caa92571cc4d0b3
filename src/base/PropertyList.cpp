#include "base/PropertyList.h"

#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Property-list dates are whole seconds in UTC.
const QString kDateFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ssZ");

QVariant readValue(QXmlStreamReader &xml)
{
    const QStringView element = xml.name();
    if (element == QLatin1String("string"))
        return xml.readElementText();
    if (element == QLatin1String("date")) {
        QDateTime date = QDateTime::fromString(xml.readElementText(), kDateFormat);
        date.setTimeZone(QTimeZone::utc());
        return date.isValid() ? QVariant(date) : QVariant();
    }
    xml.skipCurrentElement();
    return {};
}

} // namespace

namespace PropertyList {

QByteArray serialize(const QVariantMap &dictionary)
{
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("dict"));
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        xml.writeTextElement(QStringLiteral("key"), it.key());
        if (it.value().metaType().id() == QMetaType::QDateTime)
            xml.writeTextElement(QStringLiteral("date"), it.value().toDateTime().toUTC().toString(kDateFormat));
        else
            xml.writeTextElement(QStringLiteral("string"), it.value().toString());
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}

std::optional<QVariantMap> parse(const QByteArray &text)
{
    QXmlStreamReader xml(text);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist"))
        return std::nullopt;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("dict"))
        return std::nullopt;
    QVariantMap dictionary;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key"))
            return std::nullopt;
        const QString key = xml.readElementText();
        if (!xml.readNextStartElement())
            return std::nullopt;
        dictionary.insert(key, readValue(xml));
    }
    if (xml.hasError())
        return std::nullopt;
    return dictionary;
}

} // namespace PropertyList
