#pragma once

#include <QCborMap>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

// One person-like entry: a directory or address-book contact, a favourite, a speed dial,
// the voicemail entry, the signed-in user or a call-history entry.
class User {
public:
    enum ContactSource : quint64 { SourceHistory = 0, SourceAddressBook = 1, SourceServer = 2 };

    User();

    QString description() const;

    // A null image stores rendered initials in its place.
    void setAvatarImage(const QImage &image);

    // The text an initials avatar shows: the first letter of the first name,
    // or of the display name when there is no first name.
    QString avatarInitials() const;

    // The call screen's avatar: the one set for calls, else larger initials (not stored).
    QImage getBiggerAvatarImageForCall() const;

    // The keyed archive of one record (twelve keys, the avatar as PNG).
    QCborMap encode() const;
    // Fields the archive does not hold stay null, as do keys that are missing or of another type.
    static User decode(const QCborMap &archive);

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

private:
    struct Blank { };
    explicit User(Blank) { }
};

// Lists share records, so a favourite mark or a voicemail number set on one is seen by every holder.
using UserPtr = std::shared_ptr<User>;
