#pragma once

#include "services/User.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>

class QPainter;

// Drawing shared by the contact rows: the round avatar, fonts and colours of the row texts.
namespace ContactRowPainter {

// One text a row paints: in its box, with its alignment, font and colour, on a fill of its own (a
// tag's) or on the row. Text from outside is elided and kept in its own direction run. Colours the
// window is given exactly are marked so.
struct RowText {
    QString text;
    QRect box;
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QFont font;
    QColor color;
    QColor fill; // none when invalid
    bool fromOutside = false;
    bool exactColour = false;
};

void draw(QPainter &painter, const RowText &text);
// The part of its box the text covers as painted.
QRect shownArea(const RowText &text);
// A tag beside the name: its text in white on a rounded fill, at the right edge of the area.
RowText tag(const QRect &rightEdge, const QString &text, const QColor &fill);

inline const QColor kBorderColor{239, 239, 239};
inline const QColor kExpandedFill{99, 186, 181, 13}; // alpha 0.05
inline const QColor kLinkHoverColor{0x00, 0x66, 0xff};
inline const QColor kAddressBookTagColor{21, 150, 241};

QFont nameFont(bool expanded);
QColor nameColor(bool expanded);
QColor secondaryTextColor();
// The number, type and time lines under a name: the desktop's small size at the least.
QFont secondaryFont();
// The avatar, or the contact's initials when it has none, clipped to a circle.
void drawAvatar(QPainter &painter, const QRect &rect, const User &user);
// The image scaled into a circle of that diameter.
QPixmap roundPixmap(const QImage &image, int diameter);

} // namespace ContactRowPainter
