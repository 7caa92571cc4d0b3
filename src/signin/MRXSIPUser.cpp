#include "signin/MRXSIPUser.h"

void MRXSIPUser::updateUser(const QString &email, const QString &username, const QString &password,
                            const QString &realm, const QString &proxy)
{
    emailId = email;
    sipUserName = username;
    sipPassword = password;
    sipProxy = proxy;
    this->realm = realm;
}
