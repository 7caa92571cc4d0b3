#include "signin/MRXKazooErrorHandler.h"

QString MRXKazooErrorHandler::credentialsFailureMessage()
{
    return QStringLiteral("Error while fetching SIP login credentials. Please contact administrator.");
}

QString MRXKazooErrorHandler::noSoftphoneMessage()
{
    return QStringLiteral("No softphone configuration found. Please contact administrator.");
}

QString MRXKazooErrorHandler::noDeviceMessage()
{
    return QStringLiteral("No device details found. Please contact administrator.");
}

ErrorTitleAndMessage MRXKazooErrorHandler::titleAndMessage(const Error *error, KazooErrorModuleType module)
{
    const QString title = MRXErrorHandler::title();
    if (!error || module == KazooErrorModuleType::generic)
        return {title, MRXErrorHandler::defaultMessage()};
    if (error->code == 100)
        return {MRXErrorHandler::networkTitle(), MRXErrorHandler::noNetworkMessage()};
    switch (module) {
    case KazooErrorModuleType::sipAuthTokenRequest:
        return {title, MRXErrorHandler::messageForCode(error->code)};
    case KazooErrorModuleType::sipDeviceIdRequest:
        if (error->code == 5001)
            return {title, noDeviceMessage()};
        if (error->code == 5002)
            return {title, noSoftphoneMessage()};
        break;
    case KazooErrorModuleType::sipCredentials:
        if (error->code == 5001)
            return {title, credentialsFailureMessage()};
        break;
    default:
        break;
    }
    return {title, MRXErrorHandler::defaultMessage()};
}
