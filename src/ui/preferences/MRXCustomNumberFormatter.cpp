#include "ui/preferences/MRXCustomNumberFormatter.h"

#include <QApplication>
#include <QRegularExpression>

MRXCustomNumberFormatter::MRXCustomNumberFormatter(QObject *parent, Beeper beep)
    : QValidator(parent)
    , beep_(beep ? std::move(beep) : Beeper(&QApplication::beep))
{
}

bool MRXCustomNumberFormatter::isPartialStringValid(const QString &text)
{
    static const QRegularExpression integer(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    return text.isEmpty() || integer.match(text).hasMatch();
}

QValidator::State MRXCustomNumberFormatter::validate(QString &input, int &) const
{
    if (isPartialStringValid(input)) {
        lastRefused_.clear();
        return Acceptable;
    }
    // Qt may ask again about the same refused text; the user hears one beep per edit.
    if (input != lastRefused_)
        beep_();
    lastRefused_ = input;
    return Invalid;
}
