#include "stats/records/CWPointDataSet.h"

QStringList CWPointDataSet::properties() const
{
    return QStringList{QStringLiteral("pointColor"), QStringLiteral("pointStrokeColor"),
                       QStringLiteral("pointHighlightFill"), QStringLiteral("pointHighlightStroke")}
    + CWDataSet::properties();
}

QVariant CWPointDataSet::valueForKey(const QString &name) const
{
    if (name == QLatin1String("pointColor"))
        return colorValue(pointColor);
    if (name == QLatin1String("pointStrokeColor"))
        return colorValue(pointStrokeColor);
    if (name == QLatin1String("pointHighlightFill"))
        return colorValue(pointHighlightFill);
    if (name == QLatin1String("pointHighlightStroke"))
        return colorValue(pointHighlightStroke);
    return CWDataSet::valueForKey(name);
}
