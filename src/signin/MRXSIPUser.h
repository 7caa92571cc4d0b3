#pragma once

#include <QString>

// The provisioned SIP account: held by the provisioning run that fetches it, which hands it to its
// delegate by reference.
class MRXSIPUser {
public:
    // Sets e-mail, SIP user name, password, proxy and realm; the other fields keep their values.
    void updateUser(const QString &email, const QString &username, const QString &password, const QString &realm,
                    const QString &proxy);

    QString description() const { return QString(QLatin1String("")); }

    QString emailId;
    QString realm;
    QString deviceId;
    QString deviceName;
    QString sipUserName;
    QString sipPassword;
    QString sipExtn;
    QString sipProxy;
};
