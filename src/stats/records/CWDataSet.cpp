#include "stats/records/CWDataSet.h"

#include "base/Log.h"

QStringList CWDataSet::properties() const
{
    return {QStringLiteral("label"), QStringLiteral("fillColor"), QStringLiteral("strokeColor"),
            QStringLiteral("data")};
}

QVariant CWDataSet::valueForKey(const QString &name) const
{
    if (name == QLatin1String("label"))
        return label.isNull() ? QVariant() : QVariant(label);
    if (name == QLatin1String("fillColor"))
        return colorValue(fillColor);
    if (name == QLatin1String("strokeColor"))
        return colorValue(strokeColor);
    if (name == QLatin1String("data") && data_) {
        QVariantList values;
        for (double value : *data_)
            values.append(value);
        return values;
    }
    return {};
}

bool CWDataSet::setValue(double value, qsizetype index)
{
    QList<double> &values = data_ ? *data_ : data_.emplace();
    if (index < 0 || index > values.size()) {
        APP_LOG_WARN(QStringLiteral("No value %1 in a data set of %2 values").arg(index).arg(values.size()));
        return false;
    }
    if (index == values.size())
        values.append(value);
    else
        values[index] = value;
    return true;
}
