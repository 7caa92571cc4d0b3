#include "stats/records/CWRadarChartData.h"

#include "stats/records/CWPointDataSet.h"

std::shared_ptr<CWRadarChartData> CWRadarChartData::withPointDataSets(const QStringList &labels,
                                                                      const QList<CWDataSetPtr> &datasets)
{
    if (!allOfKind<CWPointDataSet>(datasets))
        return nullptr;
    return std::shared_ptr<CWRadarChartData>(new CWRadarChartData(labels, datasets));
}
