#include "services/InitialsAvatar.h"

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr qsizetype kMaximumKeptImages = 2048;

} // namespace

QImage InitialsAvatar::render(const QString &text, int size, Type type, const QColor &background)
{
    static QMutex mutex;
    static QHash<QString, QImage> painted;
    const QString key
        = QStringLiteral("%1|%2|%3|%4").arg(size).arg(static_cast<int>(type)).arg(background.rgba()).arg(text);
    QMutexLocker lock(&mutex);
    if (const auto found = painted.constFind(key); found != painted.constEnd())
        return *found;
    if (painted.size() >= kMaximumKeptImages)
        painted.clear();
    const QImage image = paint(text, size, type, background);
    painted.insert(key, image);
    return image;
}

QString InitialsAvatar::shownInitials(const QString &text, const QFont &font)
{
    const QList<uint> codePoints = text.toUcs4();
    if (std::any_of(codePoints.cbegin(), codePoints.cend(), [](uint code) { return !QChar::isPrint(char32_t(code)); }))
        return QString(QChar::ReplacementCharacter);
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // Glyph 0 is the font's "missing" box, left where no font has the character.
    const QList<QGlyphRun> runs = layout.glyphRuns();
    const bool missing = std::any_of(runs.cbegin(), runs.cend(), [](const QGlyphRun &run) {
        const QList<quint32> glyphs = run.glyphIndexes();
        return std::find(glyphs.cbegin(), glyphs.cend(), 0u) != glyphs.cend();
    });
    return missing ? QString(QChar::ReplacementCharacter) : text;
}

QImage InitialsAvatar::paint(const QString &text, int size, Type type, const QColor &background)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Roboto"));
    font.setWeight(QFont::Light);
    font.setPixelSize(type == Type::Call ? 44 : 20);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, shownInitials(text, font));
    return image;
}
