#pragma once

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

// One person-like entry: a directory or address-book contact, a favourite, a speed dial,
// the voicemail entry, the signed-in user or a call-history entry.
class User {
public:
    enum ContactSource : quint64 { SourceHistory = 0, SourceAddressBook = 1, SourceServer = 2 };

    User();

    QString description() const;

    QString userName;
    QString extension;
    QMap<QString, QString> allContacts; // label -> number
    QString voicemailNumber;
    QStringList phoneNumbers;
    quint64 contactSourceType = SourceHistory;
    QString userId;
    QString firstName;
    QString lastName;
    QString displayName;
    QImage avatarImage;
    QImage avatarImageForCall;
    QString userEmail;
    QString callTime;
    QString callType;
    bool isFavorite = false;
    bool xtraPredefined = false;
};
