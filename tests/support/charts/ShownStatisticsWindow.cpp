#include "support/charts/ShownStatisticsWindow.h"

#include "stats/MRXStatisticsViewController.h"
#include "support/charts/ChartPageProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

namespace {

// Axis labels, a legend or a line of text: a few hundred dark pixels at least.
constexpr int kDrawnPixels = 200;
// Looked at this often, the same this many times in a row: settled.
constexpr int kLookEveryMs = 100;
constexpr int kSameLooks = 5;

QImage chartPlace(MRXStatisticsViewController *window)
{
    QWidget *place = window->graphContainerView();
    const QPoint origin = place->mapToGlobal(QPoint(0, 0));
    return window->screen()->grabWindow(0, origin.x(), origin.y(), place->width(), place->height()).toImage();
}

bool drawn(const QImage &shown)
{
    int ink = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ink += shown.pixelColor(x, y).lightness() < 200;
    return ink > kDrawnPixels;
}

} // namespace

MRXStatisticsViewController *shownStatisticsWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<MRXStatisticsViewController *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

bool waitForChartPlaceDrawn(MRXStatisticsViewController *window)
{
    if (!window || !QTest::qWaitForWindowExposed(window))
        return false;
    QImage last;
    int same = 0;
    QElapsedTimer sinceLook;
    return ChartPageProbe::waitUntil(
        [&] {
            if (same >= kSameLooks)
                return true;
            if (sinceLook.isValid() && sinceLook.elapsed() < kLookEveryMs)
                return false;
            sinceLook.start();
            const QImage now = chartPlace(window);
            same = now == last && drawn(now) ? same + 1 : 0;
            last = now;
            return same >= kSameLooks;
        },
        15000);
}
