#include "ui/MRXProblemReportViewController.h"

#include "base/StringTable.h"
#include "services/MRXLogManager.h"
#include "services/ProblemReport.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MRXProblemReportViewController::MRXProblemReportViewController(MRXLogManager &logs, QString supportAddress,
                                                               QWidget *parent, SaveLocationChooser chooseSaveLocation)
    : QWidget(parent)
    , logs_(logs)
    , supportAddress_(std::move(supportAddress))
    , chooseSaveLocation_(std::move(chooseSaveLocation))
    , sendLogsButton_(new QPushButton(StringTable::text(QStringLiteral("problem_report_send_logs")), this))
    , downloadLogsButton_(new QPushButton(StringTable::text(QStringLiteral("problem_report_save_logs")), this))
    , emailAddress_(new QLabel(supportAddress_, this))
{
    emailAddress_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    updateBackgroundaAndViewForButton(sendLogsButton_);
    updateBackgroundaAndViewForButton(downloadLogsButton_);
    auto *layout = new QVBoxLayout(this);
    if (!logs_.unwritableLogFile().isEmpty()) {
        auto *notice = new QLabel(
            StringTable::text(QStringLiteral("problem_report_logs_unwritable")).arg(logs_.unwritableLogFile()), this);
        notice->setObjectName(QStringLiteral("unwritableLogNotice"));
        notice->setTextFormat(Qt::PlainText);
        notice->setWordWrap(true);
        layout->addWidget(notice);
    }
    layout->addWidget(emailAddress_);
    layout->addWidget(sendLogsButton_);
    layout->addWidget(downloadLogsButton_);
    connect(sendLogsButton_, &QPushButton::clicked, this, &MRXProblemReportViewController::reportProblem);
    connect(downloadLogsButton_, &QPushButton::clicked, this, &MRXProblemReportViewController::downloadLog);
}

void MRXProblemReportViewController::updateBackgroundaAndViewForButton(QPushButton *button)
{
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: grey; border-radius: 15px; "
                                         "padding: 6px 18px; }"));
}

void MRXProblemReportViewController::reportProblem()
{
    ProblemReport(logs_, ProblemReport::defaultMail(supportAddress_)).reportProblem();
}

void MRXProblemReportViewController::downloadLog()
{
    ProblemReport(logs_, ProblemReport::defaultMail(supportAddress_)).downloadLog(chooseSaveLocation_(this));
}

QString MRXProblemReportViewController::askForSaveLocation(QWidget *parent)
{
    return QFileDialog::getSaveFileName(parent, QString(), QDir::home().filePath(QStringLiteral("Dizoze.logs")));
}
