#include "services/AddressBookReader.h"

#include "base/Log.h"
#include "services/ContactFactory.h"
#include "services/VCardParser.h"

#include <QDir>
#include <QFile>

QList<UserPtr> AddressBookReader::read(const QString &folder)
{
    QList<UserPtr> contacts;
    const QDir directory(folder);
    if (!directory.exists()) {
        APP_LOG_INFO(QStringLiteral("No address book at %1").arg(folder));
        return contacts;
    }
    const QFileInfoList files = directory.entryInfoList({QStringLiteral("*.vcf"), QStringLiteral("*.vcard")},
                                                        QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &info : files) {
        if (info.size() > kMaximumFileSize) {
            APP_LOG_WARN(QStringLiteral("Address book file %1 skipped: %2 bytes is too large")
                             .arg(info.fileName())
                             .arg(info.size()));
            continue;
        }
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) {
            APP_LOG_WARN(QStringLiteral("Address book file %1 unreadable: %2").arg(info.fileName(), file.errorString()));
            continue;
        }
        const VCardParser::Result parsed = VCardParser::parse(file.readAll());
        if (parsed.contacts.isEmpty() && parsed.problems.isEmpty())
            APP_LOG_WARN(QStringLiteral("Address book file %1 holds no vCard").arg(info.fileName()));
        for (const QString &problem : parsed.problems)
            APP_LOG_WARN(QStringLiteral("Address book file %1: %2").arg(info.fileName(), problem));
        for (qsizetype i = 0; i < parsed.contacts.size(); ++i)
            if (UserPtr user = ContactFactory::fromAddressBook(parsed.contacts[i], QStringLiteral("%1#%2").arg(info.fileName()).arg(i)))
                contacts << user;
    }
    return contacts;
}
