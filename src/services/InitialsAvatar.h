#pragma once

#include <QColor>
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

private:
    static QImage paint(const QString &text, int size, Type type, const QColor &background);
};
