#include "assembly/CoreAssembly.h"
#include "engine/calls/MRXCallActionManager.h"
#include "stats/MRXStatisticsWindowFactory.h"
#include "stats/charts/ChartPageModule.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Telvo"));
    QApplication::setApplicationName(QStringLiteral("Telvo Office"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
    CoreAssembly core;
    // The statistics window's web engine loads with its module when the window first opens.
    ChartPageModule chartPages;
    MRXStatisticsWindowFactory statisticsWindows(core.voipCalls(), chartPages);
    core.callActions().setStatisticsWindowFactory(&statisticsWindows);
    return app.exec();
}
