#pragma once

#include <QImage>
#include <QString>

class MRXContactsManager;
class MRXVoIPCall;

// Who is on the line as the call screens show it: the entry an outgoing call was started from,
// else a stored contact with the call's number gives its name and picture, otherwise the call's
// own name and the initials of it.
struct CallerDetails {
    QString name;
    QString extension;
    QImage avatar;

    static CallerDetails forCall(const MRXVoIPCall &call, const MRXContactsManager &contacts);
};
