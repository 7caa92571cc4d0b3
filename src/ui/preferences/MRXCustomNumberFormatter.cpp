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
    // Qt asks again about the same refused text within one edit; the user hears one beep per
    // edit, so the refusal is forgotten once the edit is over and the same wrong key beeps again.
    if (input != lastRefused_) {
        beep_();
        QMetaObject::invokeMethod(
            const_cast<MRXCustomNumberFormatter *>(this), [this] { lastRefused_.clear(); }, Qt::QueuedConnection);
    }
    lastRefused_ = input;
    return Invalid;
}
