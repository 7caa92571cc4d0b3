#include "stats/webpage/LocalOnlyRequestInterceptor.h"

#include <QDebug>

void LocalOnlyRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (info.requestUrl().scheme() == QLatin1String("qrc"))
        return;
    qWarning().noquote() << "Chart page request blocked:" << info.requestUrl().toDisplayString();
    info.block(true);
}
