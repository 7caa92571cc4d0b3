#pragma once

#include <QStringList>

// Where the build puts the chart page module: tests and benchmarks are not in the program's
// folder, so they name it.
QStringList builtChartPageModuleFolders();
