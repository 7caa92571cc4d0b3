#include "support/screenshots/Screenshot.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

bool saveScreenshot(QWidget *window, const QString &name)
{
    if (!window || !QTest::qWaitForWindowExposed(window))
        return false;
    QDir folder(QStringLiteral(SCREENSHOT_DIR));
    if (!folder.mkpath(QStringLiteral(".")))
        return false;
    // From the screen, so the web view's GPU-less compositing is in the picture too.
    const QRect frame = window->frameGeometry();
    const QPixmap shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    return !shot.isNull() && shot.save(folder.filePath(name + QStringLiteral(".png")));
}
