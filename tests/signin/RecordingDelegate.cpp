#include "RecordingDelegate.h"

#include <QtTest/QTest>

void RecordingDelegate::record(const QString &call)
{
    calls.append(call);
    if (afterCall)
        afterCall(call);
}

bool RecordingDelegate::didReceiveSIPCredentials(const MRXSIPUser &user, const MRXLoginUser &loginUser)
{
    sipUser = user;
    credentialsLoginUser = loginUser;
    record(QStringLiteral("didReceiveSIPCredentials"));
    return true;
}

bool RecordingDelegate::didFailToReceiveSIPCredentials(const Error &error, const QString &title,
                                                       const QString &description)
{
    credentialFailures.append({error, title, description});
    record(QStringLiteral("didFailToReceiveSIPCredentials"));
    return true;
}

bool RecordingDelegate::didReceiveRemoteContacts(const QList<MRXRemoteContactEntry> &list, const QString &email)
{
    contacts = list;
    contactsEmail = email;
    record(QStringLiteral("didReceiveRemoteContacts"));
    return true;
}

bool RecordingDelegate::didFailToReceiveRemoteContacts(const Error &error, const QString &title,
                                                       const QString &description)
{
    contactFailures.append({error, title, description});
    record(QStringLiteral("didFailToReceiveRemoteContacts"));
    return true;
}

bool RecordingDelegate::didFailToReceiveVoicemailBox(const Error &error, const QString &title,
                                                     const QString &description)
{
    voicemailFailures.append({error, title, description});
    record(QStringLiteral("didFailToReceiveVoicemailBox"));
    return true;
}

bool RecordingDelegate::didFetchVoicemailNumberForUser(const MRXLoginUser &loginUser)
{
    voicemailLoginUser = loginUser;
    record(QStringLiteral("didFetchVoicemailNumberForUser"));
    return true;
}

bool RecordingDelegate::didFetchPredefinedFavorites(const QList<MRXPredefinedFavorite> &list)
{
    favorites = list;
    record(QStringLiteral("didFetchPredefinedFavorites"));
    return true;
}

bool RecordingDelegate::waitFor(const QString &call, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return calls.contains(call); }, timeoutMs);
}
