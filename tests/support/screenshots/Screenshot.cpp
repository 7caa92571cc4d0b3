#include "support/screenshots/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

QDir screenshotFolder()
{
    // A test run by another user than the build's saves into a folder of its own.
    return QDir(qEnvironmentVariable("SOFTPHONE_SCREENSHOT_DIR", QStringLiteral(SCREENSHOT_DIR)));
}

bool save(const QPixmap &shot, const QString &name)
{
    QDir folder = screenshotFolder();
    return folder.mkpath(QStringLiteral(".")) && !shot.isNull()
        && shot.save(folder.filePath(name + QStringLiteral(".png")));
}

qint64 brightness(const QPixmap &shot)
{
    const QImage image = shot.toImage();
    qint64 sum = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            sum += image.pixelColor(x, y).lightness();
    return sum;
}

// Paints what changed before the screen is read: pages switched, texts set.
void paintPendingChanges(QWidget *window)
{
    QCoreApplication::processEvents();
    window->repaint();
}

} // namespace

bool screenshotShows(const QString &name, QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return false;
    const QImage shot(screenshotFolder().filePath(name + QStringLiteral(".png")));
    const QWidget *window = widget->window();
    const QPoint place
        = widget->mapTo(window, QPoint(0, 0)) + (window->geometry().topLeft() - window->frameGeometry().topLeft());
    // The file holds device pixels: the widget's place scaled as the window is.
    const qreal scale = widget->devicePixelRatioF();
    const QRect area(QPointF(place * scale).toPoint(), QSizeF(widget->size() * scale).toSize());
    const QImage shown = shot.copy(area).convertToFormat(QImage::Format_RGB32);
    const QImage painted = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != painted.size())
        return false;
    // What the widget draws on its background (texts, frames, fields) must be in the picture; the
    // background itself may differ, as grab() fills it in the window's colour.
    QHash<QRgb, qsizetype> counts;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            ++counts[painted.pixel(x, y)];
    const QRgb background = std::max_element(counts.cbegin(), counts.cend()).key();
    const auto apart = [](QRgb a, QRgb b) {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))})
            > 48;
    };
    qsizetype drawn = 0;
    qsizetype missing = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            if (painted.pixel(x, y) == background)
                continue;
            ++drawn;
            missing += apart(painted.pixel(x, y), shown.pixel(x, y));
        }
    }
    // A caret may blink in between.
    return missing * 50 <= drawn;
}

bool saveScreenshot(QWidget *window, const QString &name)
{
    if (!window || !QTest::qWaitForWindowExposed(window))
        return false;
    paintPendingChanges(window);
    // From the screen, so the web view's GPU-less compositing is in the picture too.
    const QRect frame = window->frameGeometry();
    return save(window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()), name);
}

bool saveWindowScreenshot(quint64 windowId, const QString &name)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen && save(screen->grabWindow(WId(windowId)), name);
}

bool saveBrightestWindowScreenshot(quint64 windowId, const QString &name, std::chrono::milliseconds period)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    QPixmap brightest;
    qint64 most = -1;
    QElapsedTimer watch;
    watch.start();
    while (watch.elapsed() < period.count()) {
        const QPixmap shot = screen->grabWindow(WId(windowId));
        if (const qint64 light = brightness(shot); light > most) {
            most = light;
            brightest = shot;
        }
        QCoreApplication::processEvents();
    }
    return save(brightest, name);
}
