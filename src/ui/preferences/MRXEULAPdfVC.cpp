#include "ui/preferences/MRXEULAPdfVC.h"

#include "base/Log.h"
#include "base/PropertyList.h"
#include "ui/controls/ReadableText.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfView>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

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
    pdfView_->setZoomMode(QPdfView::ZoomMode::Custom);
    pdfView_->setDocument(document_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pdfView_);

    const QDir folder(resourceFolder);
    const QString name = licenceFileName(folder);
    if (!name.isEmpty() && document_->load(folder.filePath(name)) != QPdfDocument::Error::None)
        APP_LOG_ERROR(QStringLiteral("The licence %1 could not be opened").arg(name));
    zoomToReadableWidth();
}

void MRXEULAPdfVC::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    zoomToReadableWidth();
}

qreal MRXEULAPdfVC::usualLinePoints() const
{
    if (document_->pageCount() < 1)
        return 0;
    // The text comes as a box per character: the boxes that overlap from top to bottom make a line.
    QList<QRectF> characters;
    for (const QPolygonF &character : document_->getAllText(0).bounds())
        characters << character.boundingRect();
    std::sort(characters.begin(), characters.end(), [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
    QList<qreal> lines;
    QRectF line;
    for (const QRectF &character : std::as_const(characters)) {
        if (!line.isNull() && character.top() < line.bottom()) {
            line = line.united(character);
            continue;
        }
        if (!line.isNull())
            lines << line.height();
        line = character;
    }
    if (!line.isNull())
        lines << line.height();
    if (lines.isEmpty())
        return 0;
    std::sort(lines.begin(), lines.end());
    return lines.at(lines.size() / 2);
}

void MRXEULAPdfVC::zoomToReadableWidth()
{
    const qreal pagePoints = document_->pageCount() > 0 ? document_->pagePointSize(0).width() : 0;
    if (pagePoints <= 0)
        return;
    // At zoom 1 the view draws a point as large as the screen's logical resolution makes it.
    const qreal pixelsPerPoint = logicalDpiY() / 72.0;
    const QMargins margins = pdfView_->documentMargins();
    // The room beside the scroll bar, which a licence longer than the window always shows.
    const qreal width = pdfView_->contentsRect().width() - pdfView_->verticalScrollBar()->sizeHint().width()
        - margins.left() - margins.right();
    const qreal fitting = width / (pagePoints * pixelsPerPoint);
    const qreal linePoints = usualLinePoints();
    QFont least;
    least.setPixelSize(ReadableText::minimumPixelSize());
    const qreal readable = linePoints > 0 ? QFontMetricsF(least).height() / (linePoints * pixelsPerPoint) : 0;
    pdfView_->setZoomFactor(std::max(fitting, readable));
}
