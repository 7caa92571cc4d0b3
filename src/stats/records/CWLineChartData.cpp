#include "stats/records/CWLineChartData.h"

#include "stats/records/CWPointDataSet.h"

std::shared_ptr<CWLineChartData> CWLineChartData::withPointDataSets(const QStringList &labels,
                                                                    const QList<CWDataSetPtr> &datasets)
{
    if (!allOfKind<CWPointDataSet>(datasets))
        return nullptr;
    return std::shared_ptr<CWLineChartData>(new CWLineChartData(labels, datasets));
}
