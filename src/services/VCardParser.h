#pragma once

#include "services/VCardContact.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// Reads vCard 3.0 and 4.0 text: folded lines, escapes, parameters (quoted or not),
// property groups, N, FN, ORG, TEL, EMAIL, UID and inline PHOTO.
// A card without its END line is dropped; text outside cards is ignored.
class VCardParser {
public:
    struct Result {
        QList<VCardContact> contacts;
        QStringList problems; // one line per card or line that could not be read
    };

    static Result parse(const QByteArray &data);
};
