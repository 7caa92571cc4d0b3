#include "signin/MRXErrorHandler.h"

#include "signin/MRXKazooErrorHandler.h"
#include "signin/MRXPJSIPErrorHandler.h"

QString MRXErrorHandler::title()
{
    return QStringLiteral("Error");
}

QString MRXErrorHandler::networkTitle()
{
    return QStringLiteral("Network Error");
}

QString MRXErrorHandler::defaultMessage()
{
    return QStringLiteral("Something went wrong, please try again in sometime");
}

QString MRXErrorHandler::noNetworkMessage()
{
    return QStringLiteral("Unable to reach internet, please check your connectivity!");
}

QString MRXErrorHandler::messageForCode(qint64 code)
{
    if (code == 200 || code == 201)
        return QStringLiteral("Operation successful");
    if (code == 100)
        return noNetworkMessage();
    if (code == 401)
        return QStringLiteral("Invalid username or password");
    if (code == 403)
        return QStringLiteral("Access denied");
    if (code == 404)
        return QStringLiteral("Page not found");
    if (code == 408 || code == -1001)
        return QStringLiteral("The request timed out");
    if (code >= 500 && code <= 580)
        return QStringLiteral("Server not reachable, please try again later");
    if (code == -1003)
        return QStringLiteral("Unable to reach specified server, please try again later");
    return defaultMessage();
}

ErrorTitleAndMessage MRXErrorHandler::titleAndMessage(const Error *error, VendorType vendor, int module)
{
    switch (vendor) {
    case VendorType::Kazoo:
        if (const auto kazooModule = ErrorSourceTypes::kazooModuleFromRawValue(module))
            return MRXKazooErrorHandler::titleAndMessage(error, *kazooModule);
        break;
    case VendorType::PJSIP:
        if (const auto sipModule = ErrorSourceTypes::pjsipModuleFromRawValue(module))
            return MRXPJSIPErrorHandler::titleAndMessage(error, *sipModule);
        break;
    case VendorType::Others:
        break;
    }
    return {title(), defaultMessage()};
}
