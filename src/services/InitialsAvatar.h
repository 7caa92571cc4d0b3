#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

// Paints an initials avatar: the text in white, centred on a square of colour.
// Works on a QImage only, so the address-book load can paint off the GUI thread.
// Thousands of contacts share a few hundred letter and colour pairs, so painted
// images are kept and shared (QImage copies share their pixels until written).
class InitialsAvatar {
public:
    enum class Type { List = 0, Call = 1 };

    static constexpr int kListSize = 38;
    static constexpr int kCallSize = 84;

    static QImage render(const QString &text, int size, Type type, const QColor &background);

    // The initials as they can be shown in that font: a letter no font has a glyph for, or one that
    // prints nothing (a control character), becomes the replacement character instead of an empty
    // box or nothing at all.
    static QString shownInitials(const QString &text, const QFont &font);

private:
    static QImage paint(const QString &text, int size, Type type, const QColor &background);
};
