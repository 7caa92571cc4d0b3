#pragma once

#include <QString>

// User-visible texts by key, from the application's string table (resources/strings/en.json).
namespace StringTable {

// The text of the key; the key itself when the table has no entry for it.
QString text(const QString &key);

bool contains(const QString &key);

} // namespace StringTable
