#include "services/UserArchive.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

namespace {

const QString kVersionKey = QStringLiteral("version");
const QString kRootKey = QStringLiteral("root");
constexpr qint64 kVersion = 1;

} // namespace

namespace UserArchive {

QByteArray archive(const QList<UserPtr> &records)
{
    QCborArray root;
    for (const UserPtr &record : records)
        if (record)
            root.append(record->encode());
    QCborMap document;
    document.insert(kVersionKey, kVersion);
    document.insert(kRootKey, root);
    return QCborValue(document).toCbor();
}

QList<UserPtr> unarchive(const QByteArray &bytes, QString *error, qsizetype maximumRecords)
{
    QList<UserPtr> records;
    QCborParserError parseError;
    const QCborValue document = QCborValue::fromCbor(bytes, &parseError);
    QString problem;
    if (parseError.error != QCborError::NoError)
        problem = parseError.errorString();
    else if (!document.isMap() || document.toMap().value(kVersionKey).toInteger() != kVersion)
        problem = QStringLiteral("not a record archive of version %1").arg(kVersion);

    if (problem.isEmpty()) {
        int skipped = 0;
        for (const QCborValue &entry : document.toMap().value(kRootKey).toArray()) {
            if (records.size() == maximumRecords)
                break;
            if (entry.isMap())
                records << std::make_shared<User>(User::decode(entry.toMap()));
            else
                ++skipped;
        }
        if (skipped > 0)
            problem = QStringLiteral("%1 entries are not records").arg(skipped);
    }
    if (error)
        *error = problem;
    return records;
}

} // namespace UserArchive
