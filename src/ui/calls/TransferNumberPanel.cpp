#include "ui/calls/TransferNumberPanel.h"

#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "ui/calls/CallControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TransferNumberPanel::TransferNumberPanel(QWidget *parent)
    : QWidget(parent)
    , numberField_(new QLineEdit(this))
    , transferButton_(CallControls::button(QStringLiteral("transfer"), QStringLiteral("transferConfirmButton"), this))
    , cancelButton_(
          CallControls::button(QStringLiteral("cancel_transfer"), QStringLiteral("transferCancelButton"), this))
{
    setObjectName(QStringLiteral("MRXContactSelectViewController"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto *title = CallControls::field(QStringLiteral("transferTitle"), QStringLiteral("transfer"), this, 16);
    title->setText(StringTable::text(QStringLiteral("transfer")));
    numberField_->setObjectName(QStringLiteral("transferNumberField"));
    numberField_->setAccessibleName(StringTable::text(QStringLiteral("transfer_number")));
    numberField_->setPlaceholderText(StringTable::text(QStringLiteral("transfer_number")));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cancelButton_);
    buttons->addWidget(transferButton_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(numberField_);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(transferButton_, &QPushButton::clicked, this, &TransferNumberPanel::choose);
    connect(numberField_, &QLineEdit::returnPressed, this, &TransferNumberPanel::choose);
    connect(cancelButton_, &QPushButton::clicked, this, &TransferNumberPanel::cancelled);
    setFocusProxy(numberField_);
}

void TransferNumberPanel::choose()
{
    // The SIP layer cleans the target and refuses one with nothing to dial.
    NotificationCenter::defaultCenter().post(kContactDidSelectNotification, numberField_->text());
}
