#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The seed inputs kept for one reader of outside data, in tests/fixtures/fuzz/<reader>/: small
// inputs that once broke it, or sit at the edge of one of its caps. The sanitizer build runs them too.
// Runs check on every seed, each under a trace that names it; a reader without seeds fails.
void forEachFuzzSeed(const QString &reader, const std::function<void(const QByteArray &seed)> &check);
