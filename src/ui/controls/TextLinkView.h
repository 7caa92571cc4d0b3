#pragma once

#include "ui/controls/MRXCustomColorView.h"

class MRXCustomLine;
class QLabel;

// A blue text over a thin line that acts as a button: the login screens' links.
class TextLinkView : public MRXCustomColorView {
    Q_OBJECT
public:
    explicit TextLinkView(const QString &title, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return titleLabel_; }
    MRXCustomLine *underline() const { return underline_; }

private:
    QLabel *titleLabel_;
    MRXCustomLine *underline_;
};
