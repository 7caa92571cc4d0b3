#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The seed inputs kept for one reader of outside data, in tests/fixtures/fuzz/<reader>/: small
// inputs that once broke it, or sit at the edge of one of its caps. The sanitizer build runs them too.
struct FuzzSeed {
    QString name;
    QByteArray bytes;
};

QList<FuzzSeed> fuzzSeeds(const QString &reader);
