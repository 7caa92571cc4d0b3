#include "ui/tabs/TabEnvironment.h"

#include <QDesktopServices>

void TabEnvironment::openOnTheDesktop(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}
