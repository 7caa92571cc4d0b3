#pragma once

#include "signin/MRXErrorHandler.h"

// The texts of a failed provisioning step.
class MRXKazooErrorHandler {
public:
    static ErrorTitleAndMessage titleAndMessage(const Error *error, KazooErrorModuleType module);

    static QString credentialsFailureMessage();
    static QString noSoftphoneMessage();
    static QString noDeviceMessage();
};
