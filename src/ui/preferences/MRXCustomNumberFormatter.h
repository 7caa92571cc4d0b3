#pragma once

#include <QValidator>

#include <functional>

// Lets a text field hold only an integer, with an optional sign and blanks around it, or nothing;
// any other edit is refused with a beep.
class MRXCustomNumberFormatter : public QValidator {
    Q_OBJECT
public:
    using Beeper = std::function<void()>;

    // The desktop's beep unless a test counts them.
    explicit MRXCustomNumberFormatter(QObject *parent = nullptr, Beeper beep = {});

    static bool isPartialStringValid(const QString &text);

    State validate(QString &input, int &position) const override;

private:
    Beeper beep_;
    mutable QString lastRefused_;
};
