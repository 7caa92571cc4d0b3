#pragma once

#include <QString>

// The signed-in user as the back-end describes it.
class MRXLoginUser {
public:
    // Sets every field but the voicemail number, which comes later from the voicemail boxes.
    void updateLoginUser(const QString &firstName, const QString &lastName, const QString &phoneExtension,
                         const QString &email, const QString &userId, const QString &username);

    QString firstName;
    QString lastName;
    QString voicemailNumber;
    QString phoneExtension;
    QString userId;
    QString emailId;
    QString username;
};
