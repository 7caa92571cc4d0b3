#include "stats/records/CWObject.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

QJsonValue CWObject::asJSONObject() const
{
    QJsonObject object;
    for (const QString &name : properties()) {
        const QVariant value = valueForKey(name);
        if (value.isValid())
            object.insert(name, convertToJSON(value));
    }
    return object;
}

QString CWObject::JSON() const
{
    return toJSONString(asJSONObject());
}

QJsonValue CWObject::convertToJSON(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<CWObjectPtr>()) {
        const CWObjectPtr record = value.value<CWObjectPtr>();
        return record ? record->asJSONObject() : QJsonValue(QJsonValue::Null);
    }
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QJsonArray array;
        for (const QVariant &element : value.toList())
            array.append(convertToJSON(element));
        return array;
    }
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap map = value.toMap();
        QJsonObject object;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), convertToJSON(it.value()));
        return object;
    }
    if (value.metaType() == QMetaType::fromType<QColor>())
        return colorText(value.value<QColor>());
    return QJsonValue::fromVariant(value);
}

QString CWObject::toJSONString(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // A bare value is written as the only element of an array, without the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

QString CWObject::colorText(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // QColor keeps 16 bits a channel: rounded to four decimals, an alpha given with up to four comes back as given.
    const double alpha = std::round(rgb.alphaF() * 10000.0) / 10000.0;
    // QString::asprintf always formats in the C locale, so the alpha never takes a decimal comma.
    return QString::asprintf("rgba(%d,%d,%d,%f)", static_cast<int>(rgb.redF() * 255.0),
                             static_cast<int>(rgb.greenF() * 255.0), static_cast<int>(rgb.blueF() * 255.0), alpha);
}
