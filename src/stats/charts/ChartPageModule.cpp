#include "stats/charts/ChartPageModule.h"

#include "base/Log.h"
#include "stats/charts/ChartHostPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
const QString kModuleFile = QStringLiteral(CHART_PAGE_MODULE_FILE);
const QString kHostFile = QStringLiteral(CHART_HOST_PROGRAM_FILE);
} // namespace

ChartPageModule::ChartPageModule(QStringList folders, std::optional<Placement> placement)
    : folders_(std::move(folders))
    , placement_(placement)
{
}

ChartPageModule::Placement ChartPageModule::placementForPlatform()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") ? Placement::HelperProcess
                                                                   : Placement::InThisProcess;
}

QStringList ChartPageModule::defaultFolders()
{
    return {QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(CHART_PAGE_MODULE_DIR_FROM_PROGRAM)))};
}

void ChartPageModule::requestChartPage(QWidget *parent, PageReady ready)
{
    if (placement_.value_or(placementForPlatform()) == Placement::HelperProcess)
        requestHostPage(parent, std::move(ready));
    else
        requestModulePage(parent, std::move(ready));
}

void ChartPageModule::requestHostPage(QWidget *parent, PageReady ready)
{
    QPointer<QWidget> target(parent);
    QTimer::singleShot(0, &stepContext_, [this, target, ready = std::move(ready)] {
        if (!target)
            return;
        const QString host = find(kHostFile);
        if (host.isEmpty()) {
            APP_LOG_ERROR(QStringLiteral("No chart host %1 in %2").arg(kHostFile, folders_.join(QStringLiteral(", "))));
            ready(nullptr);
            return;
        }
        ready(std::make_unique<ChartHostPage>(host, target));
    });
}

void ChartPageModule::requestModulePage(QWidget *parent, PageReady ready)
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
    const QString module = find(kModuleFile);
    if (!module.isEmpty()) {
        loader_.setFileName(module);
        factory_ = qobject_cast<ChartPageFactory *>(loader_.instance());
        if (factory_) {
            APP_LOG_INFO(QStringLiteral("Chart page module loaded from %1").arg(module));
            return factory_;
        }
        APP_LOG_ERROR(QStringLiteral("Chart page module %1 not loaded: %2").arg(module, loader_.errorString()));
        return nullptr;
    }
    APP_LOG_ERROR(
        QStringLiteral("No chart page module %1 in %2").arg(kModuleFile, folders_.join(QStringLiteral(", "))));
    return nullptr;
}

QString ChartPageModule::find(const QString &file) const
{
    for (const QString &folder : folders_) {
        const QFileInfo found(QDir(folder).filePath(file));
        if (found.isFile())
            return found.absoluteFilePath();
    }
    return {};
}
