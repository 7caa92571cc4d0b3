#pragma once

#include "services/User.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <limits>

// The stored form of a list of records (the call history): CBOR, one keyed map per record.
namespace UserArchive {

QByteArray archive(const QList<UserPtr> &records);

// The first records that decode, at most maximumRecords (the rest are not decoded at all);
// error (when given) says what could not be read.
QList<UserPtr> unarchive(const QByteArray &bytes, QString *error = nullptr,
                         qsizetype maximumRecords = std::numeric_limits<qsizetype>::max());

} // namespace UserArchive
