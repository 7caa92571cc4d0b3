#pragma once

#include "services/VCardContact.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// Reads vCard 2.1, 3.0 and 4.0 text: folded lines, escapes, parameters (quoted or not),
// property groups, quoted-printable values and their CHARSET, N, FN, ORG, TEL, EMAIL, UID and
// inline PHOTO. A card without its END line is dropped; text outside cards is ignored.
//
// A file is outside data: what one file may cost is capped, and whatever lies beyond a cap
// is left out with one problem line.
class VCardParser {
public:
    static constexpr qsizetype kMaximumCards = 10000;
    static constexpr qsizetype kMaximumValuesPerCard = 100; // numbers, addresses and labels, each
    static constexpr qsizetype kMaximumParameterValues = 32; // per line
    static constexpr qsizetype kMaximumProblems = 20; // then one line counts the rest

    struct Result {
        QList<VCardContact> contacts;
        QStringList problems; // one line per card or line that could not be read
    };

    static Result parse(const QByteArray &data);
};
