#pragma once

#include <QWidget>

// The row of page tabs at the foot of the main window; a page tab list to screen readers.
class TabStrip : public QWidget {
    Q_OBJECT
public:
    explicit TabStrip(QWidget *parent = nullptr);
};
