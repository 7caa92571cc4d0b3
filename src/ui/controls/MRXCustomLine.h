#pragma once

#include <QColor>
#include <QWidget>

// A one-pixel line, horizontal or vertical.
class MRXCustomLine : public QWidget {
    Q_OBJECT
public:
    explicit MRXCustomLine(Qt::Orientation orientation, QWidget *parent = nullptr);

    const QColor &lineColor() const { return lineColor_; }
    void setLineColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor lineColor_ = Qt::darkGray;
};
