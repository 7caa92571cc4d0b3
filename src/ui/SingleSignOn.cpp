#include "ui/SingleSignOn.h"

#include "base/AppPaths.h"
#include "base/Log.h"

#include <QFile>

void SingleSignOn::deleteSavedRecord()
{
    QFile record(AppPaths::dataFile(QStringLiteral(".telvooffice.dat")));
    if (record.exists() && !record.remove())
        APP_LOG_WARN(QStringLiteral("The single-sign-on record could not be removed: %1").arg(record.errorString()));
}
