#pragma once

#include <QColor>
#include <QWidget>

// A coloured area that acts as a button: a click, Enter or Space reports it.
// The login screens use it for their text links.
class MRXCustomColorView : public QWidget {
    Q_OBJECT
public:
    explicit MRXCustomColorView(QWidget *parent = nullptr);

    void setBackgroundColor(const QColor &color);
    // What a click does; also the press of its accessibility action.
    void click();

signals:
    void userDidClickOnView();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor backgroundColor_ = Qt::transparent;
};
