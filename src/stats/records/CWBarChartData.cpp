#include "stats/records/CWBarChartData.h"

#include "stats/records/CWBarDataSet.h"

std::shared_ptr<CWBarChartData> CWBarChartData::withBarDataSets(const QStringList &labels,
                                                                const QList<CWDataSetPtr> &datasets)
{
    if (!allOfKind<CWBarDataSet>(datasets))
        return nullptr;
    return std::shared_ptr<CWBarChartData>(new CWBarChartData(labels, datasets));
}
