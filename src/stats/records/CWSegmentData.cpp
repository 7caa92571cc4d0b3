#include "stats/records/CWSegmentData.h"

QStringList CWSegmentData::properties() const
{
    return {QStringLiteral("value"), QStringLiteral("color"), QStringLiteral("highlight"), QStringLiteral("label")};
}

QVariant CWSegmentData::valueForKey(const QString &name) const
{
    if (name == QLatin1String("value"))
        return value ? QVariant(*value) : QVariant();
    if (name == QLatin1String("color"))
        return color.isValid() ? QVariant(color) : QVariant();
    if (name == QLatin1String("highlight"))
        return highlight.isValid() ? QVariant(highlight) : QVariant();
    if (name == QLatin1String("label"))
        return label.isNull() ? QVariant() : QVariant(label);
    return {};
}
