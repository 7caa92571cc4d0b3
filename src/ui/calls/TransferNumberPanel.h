#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

// The transfer picker while there is no contact picker: a number field over the mid-call screen.
// Choosing posts "ContactDidSelectNotification" with the number, as a picked contact does.
class TransferNumberPanel : public QWidget {
    Q_OBJECT
public:
    static inline const QString kContactDidSelectNotification = QStringLiteral("ContactDidSelectNotification");

    explicit TransferNumberPanel(QWidget *parent = nullptr);

    QLineEdit *numberField() const { return numberField_; }
    QPushButton *transferButton() const { return transferButton_; }
    QPushButton *cancelButton() const { return cancelButton_; }

signals:
    void cancelled();

private:
    void choose();

    QLineEdit *numberField_;
    QPushButton *transferButton_;
    QPushButton *cancelButton_;
};
