#pragma once

#include <QString>
#include <QVariant>

// The user's stored preferences, by the keys the program has always used.
// Safe to call from any thread.
namespace UserDefaults {

QVariant value(const QString &key, const QVariant &fallback = {});
bool contains(const QString &key);
void setValue(const QString &key, const QVariant &value);
void remove(const QString &key);
// Writes the file; false (and reported, see WriteFailure) when it could not be written.
bool sync();

// False, with the reason, when the settings file is there but cannot be read as one (a FIFO,
// a device, a folder, a file this user may not read). The settings then live in memory only.
bool isUsable(QString *problem);

// Stores the settings in this file instead of the platform's default place; empty restores that.
void useFile(const QString &path);

} // namespace UserDefaults
