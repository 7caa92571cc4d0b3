#include "support/FuzzSeeds.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

void forEachFuzzSeed(const QString &reader, const std::function<void(const QByteArray &seed)> &check)
{
    const QDir folder(QStringLiteral(TEST_FIXTURES_DIR "/fuzz/") + reader);
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    EXPECT_FALSE(names.isEmpty()) << "no seeds in " << folder.path().toStdString();
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        check(file.readAll());
    }
}
