#include "support/charts/BuiltChartPageModule.h"

QStringList builtChartPageModuleFolders()
{
    return {QStringLiteral(CHART_PAGE_MODULE_DIR)};
}
