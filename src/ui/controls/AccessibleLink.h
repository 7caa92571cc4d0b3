#pragma once

#include <QAccessibleWidget>

class MRXCustomColorView;

// A text link of the login screens as a screen reader sees it: a link named by its text whose
// press does what a click does.
class AccessibleLink : public QAccessibleWidget {
public:
    explicit AccessibleLink(MRXCustomColorView *view);

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
};
