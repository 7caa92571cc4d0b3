#pragma once

#include <QAccessibleWidget>

// A plain widget of ours as a screen reader sees it: a frame while it is a window of its own (the
// statistics window), a filler inside another. Widgets are often made without a parent and put in
// place later, so the role is asked each time.
class AccessiblePlainWidget : public QAccessibleWidget {
public:
    explicit AccessiblePlainWidget(QWidget *widget);

    QAccessible::Role role() const override;
};
