#pragma once

#include <QColor>
#include <QJsonValue>
#include <QStringList>
#include <QVariant>

#include <memory>

class CWObject;
using CWObjectPtr = std::shared_ptr<const CWObject>;

// A chart record. Its set properties become one JSON object for the chart page, so no
// record writes a serialiser of its own; unset properties are left out.
class CWObject {
public:
    virtual ~CWObject() = default;

    // The class's own property names first, then each base class's, in declaration order.
    virtual QStringList properties() const { return {}; }
    // The property's value; an invalid value while it is unset.
    virtual QVariant valueForKey(const QString &) const { return {}; }

    virtual QJsonValue asJSONObject() const;
    QString JSON() const;

    // Records, arrays, dictionaries and colours are converted; numbers and texts pass as they are.
    static QJsonValue convertToJSON(const QVariant &value);
    static QString toJSONString(const QJsonValue &value);
    // "rgba(r,g,b,a)" with the alpha printed with six decimals, in every locale.
    static QString colorText(const QColor &color);
};
