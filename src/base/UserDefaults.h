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
void sync();

// Stores the settings in this file instead of the platform's default place; empty restores that.
void useFile(const QString &path);

} // namespace UserDefaults
