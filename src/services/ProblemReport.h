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

    // Zips off the GUI thread and starts the mail tool; done (when given) gets the outcome on the
    // GUI thread. A failed zip sends nothing, so no stale archive is mailed as if current.
    void reportProblem(std::function<void(bool)> done = {});

    // Zips and saves the archive at the destination off the GUI thread, replacing a file the user
    // agreed to replace; done as above. An empty destination (the dialog was cancelled) does nothing.
    void downloadLog(const QString &destination, std::function<void(bool)> done = {});

    // The environment file's text.
    static QString environmentDescription();

private:
    void mailArchive(bool zipped, const std::function<void(bool)> &done) const;
    bool saveArchive(const QString &destination);

    MRXLogManager &logs_;
    Mail mail_;
};
