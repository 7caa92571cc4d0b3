#include "stats/charts/ChartPageModule.h"

#include "base/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
const QString kModuleFile = QStringLiteral(CHART_PAGE_MODULE_FILE);
}

ChartPageModule::ChartPageModule(QStringList folders)
    : folders_(std::move(folders))
{
}

QStringList ChartPageModule::defaultFolders()
{
    return {QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(CHART_PAGE_MODULE_DIR_FROM_PROGRAM)))};
}

void ChartPageModule::requestChartPage(QWidget *parent, PageReady ready)
{
    QPointer<QWidget> target(parent);
    QTimer::singleShot(0, &stepContext_, [this, target, ready = std::move(ready)]() mutable {
        ChartPageFactory *factory = load();
        if (!factory) {
            ready(nullptr);
            return;
        }
        QTimer::singleShot(0, &stepContext_, [this, factory, target, ready = std::move(ready)]() mutable {
            if (!factory->prepareEngine()) {
                APP_LOG_ERROR(QStringLiteral("The web engine cannot run here: no chart page"));
                ready(nullptr);
                return;
            }
            QTimer::singleShot(0, &stepContext_, [factory, target, ready = std::move(ready)] {
                if (!target)
                    return;
                std::unique_ptr<ChartPage> page = factory->createChartPage(target);
                if (!page)
                    APP_LOG_ERROR(QStringLiteral("The chart page module made no page"));
                ready(std::move(page));
            });
        });
    });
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
