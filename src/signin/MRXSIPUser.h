#pragma once

#include <QString>

// The provisioned SIP account; one record for the process, overwritten by every provisioning run.
class MRXSIPUser {
public:
    static MRXSIPUser &sharedInstance();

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
