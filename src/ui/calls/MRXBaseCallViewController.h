#pragma once

#include <QWidget>

// The common base of the call screens: a white screen that fills its host.
class MRXBaseCallViewController : public QWidget {
    Q_OBJECT
public:
    explicit MRXBaseCallViewController(QWidget *parent = nullptr);
};
