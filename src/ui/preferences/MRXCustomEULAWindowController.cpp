#include "ui/preferences/MRXCustomEULAWindowController.h"

#include "base/StringTable.h"
#include "ui/preferences/MRXEULAPdfVC.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

MRXCustomEULAWindowController::MRXCustomEULAWindowController(QWidget *parent)
    : QDialog(parent)
    , pdf_(new MRXEULAPdfVC(this))
{
    setWindowTitle(StringTable::text(QStringLiteral("end_user_license_agreement")));
    pdf_->setAccessibleName(windowTitle());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pdf_);
    layout->addWidget(buttons);
    // Narrower, the licence's text would scroll sideways to stay readable.
    setMinimumSize(600, 400);
    resize(640, 800);
}
