#include "support/FuzzSeeds.h"

#include <QDir>
#include <QFile>

QList<FuzzSeed> fuzzSeeds(const QString &reader)
{
    const QDir folder(QStringLiteral(TEST_FIXTURES_DIR "/fuzz/") + reader);
    QList<FuzzSeed> seeds;
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
        if (QFile file(folder.filePath(name)); file.open(QIODevice::ReadOnly))
            seeds.append({name, file.readAll()});
    return seeds;
}
