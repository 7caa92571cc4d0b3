#include "stats/charts/ChartPageModule.h"

#include "base/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
const QString kModuleFile = QStringLiteral(CHART_PAGE_MODULE_FILE);
}

ChartPageModule::ChartPageModule(QStringList folders)
    : folders_(std::move(folders))
{
}

QStringList ChartPageModule::defaultFolders()
{
    return {QCoreApplication::applicationDirPath(), QStringLiteral(CHART_PAGE_MODULE_BUILD_DIR)};
}

std::unique_ptr<ChartPage> ChartPageModule::createChartPage(QWidget *parent)
{
    ChartPageFactory *factory = load();
    if (!factory)
        return nullptr;
    std::unique_ptr<ChartPage> page = factory->createChartPage(parent);
    if (!page)
        APP_LOG_ERROR(QStringLiteral("The chart page module made no page"));
    return page;
}

ChartPageFactory *ChartPageModule::load()
{
    if (factory_)
        return factory_;
    for (const QString &folder : folders_) {
        const QFileInfo file(QDir(folder).filePath(kModuleFile));
        if (!file.isFile())
            continue;
        loader_.setFileName(file.absoluteFilePath());
        factory_ = qobject_cast<ChartPageFactory *>(loader_.instance());
        if (factory_) {
            APP_LOG_INFO(QStringLiteral("Chart page module loaded from %1").arg(file.absoluteFilePath()));
            return factory_;
        }
        APP_LOG_ERROR(
            QStringLiteral("Chart page module %1 not loaded: %2").arg(file.absoluteFilePath(), loader_.errorString()));
    }
    APP_LOG_ERROR(
        QStringLiteral("No chart page module %1 in %2").arg(kModuleFile, folders_.join(QStringLiteral(", "))));
    return nullptr;
}
