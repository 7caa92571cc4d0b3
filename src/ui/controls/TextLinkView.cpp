#include "ui/controls/TextLinkView.h"

#include "base/StringTable.h"
#include "services/Colors.h"
#include "ui/controls/MRXCustomLine.h"

#include <QLabel>
#include <QVBoxLayout>

TextLinkView::TextLinkView(const QString &title, QWidget *parent)
    : MRXCustomColorView(parent)
    , titleLabel_(new QLabel(title, this))
    , underline_(new MRXCustomLine(Qt::Horizontal, this))
{
    const QColor linkBlue = Colors::colorWithHexString(QStringLiteral("0066ff"));
    setAccessibleName(title);
    setAccessibleDescription(StringTable::text(QStringLiteral("accessible_link")));
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(linkBlue.name()));
    underline_->setLineColor(linkBlue);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(titleLabel_);
    layout->addWidget(underline_);
}
