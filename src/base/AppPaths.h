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

// Creates the folder when it is missing, with every missing folder above it. What it creates is
// the owner's alone whatever the umask; a folder that was there keeps its mode, as it may be
// the user's or shared (a folder named on the command line, the shared temporary folder).
bool ensureFolder(const QString &path);

// The same for a folder the program names and keeps for itself (its default data folder, its
// log folders): it is made the owner's alone also when an older version left it open, unless the
// name is a link or the folder another user's.
bool ensureOwnFolder(const QString &path);

} // namespace AppPaths
