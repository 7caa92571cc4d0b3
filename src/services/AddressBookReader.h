#pragma once

#include "services/User.h"

#include <QList>
#include <QString>

// Reads the address book: every ".vcf" or ".vcard" file of one folder (not its
// sub-folders), in name order. Runs on a worker thread; touches nothing shared.
class AddressBookReader {
public:
    // Files larger than this are skipped with a log line.
    static constexpr qint64 kMaximumFileSize = 16 * 1024 * 1024;
    // Photos of one file are decoded until their pixels add up to this; later ones give way to initials.
    static constexpr qint64 kPhotoPixelsPerFile = 256LL * 1000 * 1000;

    // Contacts with at least one number; unreadable files and cards are logged and skipped.
    static QList<UserPtr> read(const QString &folder);
};
