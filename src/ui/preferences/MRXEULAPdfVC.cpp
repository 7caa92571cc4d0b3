#include "ui/preferences/MRXEULAPdfVC.h"

#include "base/Log.h"
#include "base/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

namespace {

// The licence's file name from the folder's "eula.plist"; a bare name, never a path.
QString licenceFileName(const QDir &folder)
{
    QFile list(folder.filePath(QStringLiteral("eula.plist")));
    const auto dictionary = list.open(QIODevice::ReadOnly) ? PropertyList::parse(list.readAll()) : std::nullopt;
    const QString name = dictionary ? dictionary->value(QStringLiteral("EulaContent")).toString() : QString();
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        APP_LOG_ERROR(QStringLiteral("No licence named in %1").arg(list.fileName()));
        return {};
    }
    return name;
}

} // namespace

MRXEULAPdfVC::MRXEULAPdfVC(QWidget *parent, const QString &resourceFolder)
    : QWidget(parent)
    , document_(new QPdfDocument(this))
    , pdfView_(new QPdfView(this))
{
    pdfView_->setPageMode(QPdfView::PageMode::MultiPage);
    pdfView_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    pdfView_->setDocument(document_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pdfView_);

    const QDir folder(resourceFolder);
    const QString name = licenceFileName(folder);
    if (!name.isEmpty() && document_->load(folder.filePath(name)) != QPdfDocument::Error::None)
        APP_LOG_ERROR(QStringLiteral("The licence %1 could not be opened").arg(name));
}
