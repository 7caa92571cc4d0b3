#pragma once

#include <QColor>
#include <QRect>

class QImage;

// How a text reads where it is drawn, from the pixels of a picture of it: the background is the
// commonest colour of the text's own area, the text the colour of that area farthest from the
// background in luminance, and the ratio the WCAG 2 contrast ratio of the two (1 to 21).
struct TextContrast {
    QColor background;
    QColor text;
    double ratio = 1.0;
};

TextContrast measureTextContrast(const QImage &picture, const QRect &area);
