#include "services/AddressBookReader.h"

#include "base/Log.h"
#include "base/StoredFile.h"
#include "services/AvatarImage.h"
#include "services/ContactFactory.h"
#include "services/VCardParser.h"

#include <QDir>

namespace {

// Keeps photos in card order while their header sizes fit the budget; returns how many were dropped.
qsizetype dropPhotosBeyondBudget(QList<VCardContact> &cards)
{
    qint64 pixelsLeft = AddressBookReader::kPhotoPixelsPerFile;
    qsizetype dropped = 0;
    for (VCardContact &card : cards) {
        if (card.photo.isEmpty())
            continue;
        const QSize size = AvatarImage::headerSize(card.photo);
        const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
        if (pixels <= pixelsLeft) {
            pixelsLeft -= pixels;
        } else {
            card.photo.clear();
            ++dropped;
        }
    }
    return dropped;
}

} // namespace

QList<UserPtr> AddressBookReader::read(const QString &folder)
{
    QList<UserPtr> contacts;
    const QDir directory(folder);
    if (!directory.exists()) {
        APP_LOG_INFO(QStringLiteral("No address book at %1").arg(folder));
        return contacts;
    }
    // FIFOs, devices and unreadable files are listed too, so their refusal is logged.
    const QFileInfoList files = directory.entryInfoList({QStringLiteral("*.vcf"), QStringLiteral("*.vcard")},
                                                        QDir::Files | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &info : files) {
        QString error;
        const auto bytes = StoredFile::read(info.absoluteFilePath(), kMaximumFileSize, &error);
        if (!bytes) {
            APP_LOG_WARN(QStringLiteral("Address book file %1 skipped: %2").arg(info.fileName(), error));
            continue;
        }
        VCardParser::Result parsed = VCardParser::parse(*bytes);
        if (parsed.contacts.isEmpty() && parsed.problems.isEmpty())
            APP_LOG_WARN(QStringLiteral("Address book file %1 holds no vCard").arg(info.fileName()));
        for (const QString &problem : parsed.problems)
            APP_LOG_WARN(QStringLiteral("Address book file %1: %2").arg(info.fileName(), problem));
        if (const qsizetype dropped = dropPhotosBeyondBudget(parsed.contacts); dropped > 0)
            APP_LOG_WARN(QStringLiteral("Address book file %1: %2 photos left out, too many pixels for one file")
                             .arg(info.fileName())
                             .arg(dropped));
        for (qsizetype i = 0; i < parsed.contacts.size(); ++i)
            if (UserPtr user = ContactFactory::fromAddressBook(parsed.contacts[i],
                                                               QStringLiteral("%1#%2").arg(info.fileName()).arg(i)))
                contacts << user;
    }
    return contacts;
}
