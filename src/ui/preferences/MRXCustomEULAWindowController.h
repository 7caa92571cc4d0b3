#pragma once

#include <QDialog>

class MRXEULAPdfVC;

// The licence-agreement window: shows the text, accepts or records nothing.
class MRXCustomEULAWindowController : public QDialog {
    Q_OBJECT
public:
    explicit MRXCustomEULAWindowController(QWidget *parent = nullptr);

    MRXEULAPdfVC *pdfViewController() const { return pdf_; }

private:
    MRXEULAPdfVC *pdf_;
};
