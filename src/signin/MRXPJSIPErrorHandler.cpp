#include "signin/MRXPJSIPErrorHandler.h"

ErrorTitleAndMessage MRXPJSIPErrorHandler::titleAndMessage(const Error *error, PJSIPErrorModuleType module)
{
    const QString title = MRXErrorHandler::title();
    if (!error || module == PJSIPErrorModuleType::generic)
        return {title, MRXErrorHandler::defaultMessage()};
    if (error->code == 100)
        return {MRXErrorHandler::networkTitle(), MRXErrorHandler::noNetworkMessage()};
    if (module == PJSIPErrorModuleType::registrationError)
        return {title, MRXErrorHandler::messageForCode(error->code)};
    return {title, MRXErrorHandler::defaultMessage()};
}
