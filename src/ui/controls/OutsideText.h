#pragma once

#include <QString>

class QFontMetrics;

// Text from outside (a name, a number, an address) as it is painted: in a direction run of its own
// (Unicode isolation), so direction controls inside it never reorder the text around it, and elided
// when it is wider than its place.
namespace OutsideText {

QString isolated(const QString &text);

// An e-mail address whose local part or domain holds a direction control, with each part in a run
// of its own, so a control in the part before the "@" never turns the domain around; other
// addresses unchanged.
QString addressWithPartsIsolated(const QString &address);

// The text elided to the width and isolated; the ellipsis stays outside the isolated run, at the end.
QString elided(const QFontMetrics &metrics, const QString &text, int width);

// The visible part of elided(): what a reader sees, without the isolation marks.
QString shown(const QFontMetrics &metrics, const QString &text, int width);

} // namespace OutsideText
