#include "services/MRXLoginUser.h"

void MRXLoginUser::updateLoginUser(const QString &firstName, const QString &lastName, const QString &phoneExtension,
                                   const QString &email, const QString &userId, const QString &username)
{
    this->firstName = firstName;
    this->lastName = lastName;
    this->phoneExtension = phoneExtension;
    emailId = email;
    this->userId = userId;
    this->username = username;
}
