#pragma once

#include "base/Error.h"
#include "signin/ErrorSourceTypes.h"

#include <QString>

struct ErrorTitleAndMessage {
    QString title;
    QString message;

    bool operator==(const ErrorTitleAndMessage &other) const = default;
};

// Turns a failure into the fixed English title and message that travel with it.
class MRXErrorHandler {
public:
    static QString messageForCode(qint64 code);

    // The module is read as the vendor's module type; an error of none gives the default texts.
    static ErrorTitleAndMessage titleAndMessage(const Error *error, VendorType vendor, int module);

    static QString title();
    static QString networkTitle();
    static QString defaultMessage();
    static QString noNetworkMessage();
};
