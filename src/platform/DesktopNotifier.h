#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Posts desktop notifications with buttons and reports the button pressed. A notification is
// known by a tag of the caller's choosing, so it can be withdrawn before the server has even
// answered the post.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // actions: pairs of action key and button title.
    virtual void post(const QString &tag, const QString &title, const QString &body, const QStringList &actions) = 0;
    virtual void withdraw(const QString &tag) = 0;

signals:
    // Only for a button or a click on the notification; closing or expiry reports nothing.
    void actionInvoked(const QString &tag, const QString &actionKey);
    // No notification server took the post (none runs, or it refused).
    void notShown(const QString &tag);
};
