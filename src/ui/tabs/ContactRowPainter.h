#pragma once

#include "services/User.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>

class QPainter;

// Drawing shared by the contact rows: the round avatar, fonts and colours of the row texts.
namespace ContactRowPainter {

inline const QColor kBorderColor{239, 239, 239};
inline const QColor kExpandedFill{99, 186, 181, 13}; // alpha 0.05
inline const QColor kLinkHoverColor{0x00, 0x66, 0xff};

QFont nameFont(bool expanded);
QColor nameColor(bool expanded);
QColor secondaryTextColor();
// The avatar, or the contact's initials when it has none, clipped to a circle.
void drawAvatar(QPainter &painter, const QRect &rect, const User &user);
// The image scaled into a circle of that diameter.
QPixmap roundPixmap(const QImage &image, int diameter);

} // namespace ContactRowPainter
