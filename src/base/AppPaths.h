#pragma once

#include <QString>

// Where the program keeps its files: the application data folder
// (AppDataLocation unless a run names its own folder).
namespace AppPaths {

// The data folder, created on first use.
QString dataFolder();

// The path of a file or folder of that name in the data folder.
QString dataFile(const QString &name);

// Makes a run use its own data folder and settings file (test driver, tests).
void setDataFolder(const QString &path);

// Creates the folder when it is missing (one level is enough for the callers).
bool ensureFolder(const QString &path);

} // namespace AppPaths
