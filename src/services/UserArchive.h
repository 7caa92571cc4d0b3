#pragma once

#include "services/User.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The stored form of a list of records (the call history): CBOR, one keyed map per record.
namespace UserArchive {

QByteArray archive(const QList<UserPtr> &records);

// Every record that decodes; error (when given) says what could not be read.
QList<UserPtr> unarchive(const QByteArray &bytes, QString *error = nullptr);

} // namespace UserArchive
