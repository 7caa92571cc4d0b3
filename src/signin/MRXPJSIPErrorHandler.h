#pragma once

#include "signin/MRXErrorHandler.h"

// The texts of a failure of the SIP side.
class MRXPJSIPErrorHandler {
public:
    static ErrorTitleAndMessage titleAndMessage(const Error *error, PJSIPErrorModuleType module);
    // The user-facing text of a SIP status code.
    static QString sipErrorMessageForStatus(long status);
};
