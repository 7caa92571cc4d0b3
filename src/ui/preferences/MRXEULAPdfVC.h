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

private:
    QPdfDocument *document_;
    QPdfView *pdfView_;
};
