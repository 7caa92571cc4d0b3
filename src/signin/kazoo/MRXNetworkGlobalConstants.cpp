#include "signin/kazoo/MRXNetworkGlobalConstants.h"

#include "signin/kazoo/NetworkGlobalVariables.h"

void MRXNetworkGlobalConstants::baseURL(const QString &hostText)
{
    NetworkGlobalVariables::storeOfficeHost(hostText.isNull() ? QString(QLatin1String("")) : hostText);
}

QString MRXNetworkGlobalConstants::getOfficeHost()
{
    return NetworkGlobalVariables::officeHost(getDefaultOfficeHost());
}

QString MRXNetworkGlobalConstants::getDefaultOfficeHost()
{
    return QStringLiteral("office.telvooffice.com");
}

QString MRXNetworkGlobalConstants::getSupportEmailAddress()
{
    return NetworkGlobalVariables::supportRegion() == QLatin1String("de") ? QStringLiteral("support-de@telvooffice.com")
                                                                          : QStringLiteral("support@telvooffice.com");
}

QString MRXNetworkGlobalConstants::restBaseURL()
{
    return QStringLiteral("https://") + getOfficeHost() + QStringLiteral("/v1");
}
