#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One contact as a vCard file describes it, values unescaped.
struct VCardContact {
    struct Phone {
        QStringList types; // lower-case TYPE values ("work", "cell", ...)
        QString label; // the X-ABLabel of the same group, when there is one
        QString number;
    };

    QString uid;
    QString formattedName; // FN
    QString familyName; // N, first component
    QString givenName; // N, second component
    QString middleName; // N, third component
    QString organization; // ORG, first component
    QList<Phone> phones;
    QStringList emails;
    QByteArray photo; // inline image bytes; empty when the card has none or only links one
};
