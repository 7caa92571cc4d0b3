#pragma once

#include <QWidget>

class QPushButton;

// The twelve keys of a telephone keypad. Each key carries its tag (1000-1009 for "0"-"9",
// 1010 "*", 1011 "#") and reports it when pressed.
class DialKeypad : public QWidget {
    Q_OBJECT
public:
    explicit DialKeypad(const QString &objectNamePrefix, QWidget *parent = nullptr);

    QPushButton *keyForTag(int tag) const;
    // The tag of a typed character, 0 when it is no key.
    static int tagForCharacter(QChar character);

signals:
    void keyClicked(int tag);
};
