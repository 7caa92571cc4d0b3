#pragma once

#include <QString>

#include <functional>

// The problem report behind the view and the menu item: writes the environment
// file, zips the log folder, and either hands the archive to the desktop's mail
// tool (xdg-email, started with an argument list, never through a shell) or
// saves it where the user chose.
class MRXLogManager;

class ProblemReport {
public:
    struct Mail {
        QString subject;
        QString body;
        QString supportAddress;
    };

    // The subject and body from the string table.
    static Mail defaultMail(const QString &supportAddress);

    ProblemReport(MRXLogManager &logs, Mail mail);

    // Writes "EnvironmentalLogs.txt", then zips the log folder; false when zipping failed.
    bool createZipFile();

    // Zips and starts the mail tool; done (when given) gets the outcome on the GUI thread.
    // A failed zip sends nothing, so no stale archive is mailed as if current.
    void reportProblem(std::function<void(bool)> done = {});

    // Zips and saves the archive at the destination, replacing a file the user agreed to
    // replace. An empty destination (the dialog was cancelled) does nothing.
    bool downloadLog(const QString &destination);

    // The environment file's text.
    static QString environmentDescription();

private:
    MRXLogManager &logs_;
    Mail mail_;
};
