#include "stats/records/CWLabelledData.h"

#include "base/Log.h"

QStringList CWLabelledData::properties() const
{
    return {QStringLiteral("labels"), QStringLiteral("datasets")};
}

QVariant CWLabelledData::valueForKey(const QString &name) const
{
    if (name == QLatin1String("labels"))
        return labels_;
    if (name == QLatin1String("datasets")) {
        QVariantList sets;
        for (const CWDataSetPtr &set : datasets_)
            sets.append(QVariant::fromValue(CWObjectPtr(set)));
        return sets;
    }
    return {};
}

bool CWLabelledData::setValue(double value, qsizetype datasetIndex, qsizetype index)
{
    if (datasetIndex < 0 || datasetIndex >= datasets_.size()) {
        APP_LOG_WARN(QStringLiteral("No data set %1 among %2").arg(datasetIndex).arg(datasets_.size()));
        return false;
    }
    return datasets_[datasetIndex]->setValue(value, index);
}

void CWLabelledData::logInvalidDataSet()
{
    MRX_LOG(LogFlagError, LogContextConsole, QStringLiteral("Invalid data in dataset"));
}
