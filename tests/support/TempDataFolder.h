#pragma once

#include <QString>
#include <QTemporaryDir>

// Points the data folder and the stored settings at a fresh temporary folder
// for the lifetime of the object.
class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();

    QString path() const { return dir_.path(); }
    QString filePath(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};
