#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class MRXLogManager;
class QLabel;
class QPushButton;

// The problem-report view: mails the diagnostic archive to support or saves it.
class MRXProblemReportViewController : public QWidget {
    Q_OBJECT

public:
    // Asks where to save; an empty text means the user cancelled.
    using SaveLocationChooser = std::function<QString(QWidget *parent)>;

    MRXProblemReportViewController(MRXLogManager &logs, QString supportAddress, QWidget *parent = nullptr,
                                   SaveLocationChooser chooseSaveLocation = &askForSaveLocation);

    QPushButton *sendLogsButton() const { return sendLogsButton_; }
    QPushButton *downloadLogsButton() const { return downloadLogsButton_; }
    QLabel *emailAddress() const { return emailAddress_; }

    void reportProblem();
    void downloadLog();

    // A save dialog proposing "Dizoze.logs"; it asks before replacing a file.
    static QString askForSaveLocation(QWidget *parent);

private:
    static void updateBackgroundaAndViewForButton(QPushButton *button);

    MRXLogManager &logs_;
    QString supportAddress_;
    SaveLocationChooser chooseSaveLocation_;
    QPushButton *sendLogsButton_;
    QPushButton *downloadLogsButton_;
    QLabel *emailAddress_;
};
