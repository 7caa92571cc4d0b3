#include "stats/records/CWBarDataSet.h"

QStringList CWBarDataSet::properties() const
{
    return QStringList{QStringLiteral("highlightFill"), QStringLiteral("highlightStroke")} + CWDataSet::properties();
}

QVariant CWBarDataSet::valueForKey(const QString &name) const
{
    if (name == QLatin1String("highlightFill"))
        return colorValue(highlightFill);
    if (name == QLatin1String("highlightStroke"))
        return colorValue(highlightStroke);
    return CWDataSet::valueForKey(name);
}
