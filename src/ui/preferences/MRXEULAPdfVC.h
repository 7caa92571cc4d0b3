#pragma once

#include <QString>
#include <QWidget>

class QPdfDocument;
class QPdfView;

// Shows the licence agreement: the PDF that the "EulaContent" entry of the "eula" resource
// names. A missing resource, entry or file leaves the view empty.
class MRXEULAPdfVC : public QWidget {
    Q_OBJECT
public:
    static constexpr auto kResourceFolder = ":/licence/";

    explicit MRXEULAPdfVC(QWidget *parent = nullptr,
                          const QString &resourceFolder = QString::fromLatin1(kResourceFolder));

    QPdfDocument *document() const { return document_; }
    QPdfView *pdfView() const { return pdfView_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // As wide as the view, or wider where that would draw the text smaller than the desktop's small
    // font (the view then scrolls sideways).
    void zoomToReadableWidth();
    // The licence's usual line height in points, read from its first page; 0 without a document.
    qreal usualLinePoints() const;

    QPdfDocument *document_;
    QPdfView *pdfView_;
};
