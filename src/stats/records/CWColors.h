#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

// The twenty named colours charts pick from.
class CWColors {
public:
    // Names and colours in palette order.
    static const QList<QPair<QString, QColor>> &colors();

    // "r, g, b,a": three integers 0-255 and an alpha fraction; an invalid colour for any other text.
    static QColor rgba(const QString &text);
    // Uniformly distributed below the bound; 0 for a bound of 0.
    static quint32 random(quint32 bound);
    // A palette colour at random; consecutive picks may repeat.
    static QColor pickColor();
};
