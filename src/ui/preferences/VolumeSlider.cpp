#include "ui/preferences/VolumeSlider.h"

#include <QSignalBlocker>

#include <cmath>

namespace {

constexpr int kSteps = 100;

} // namespace

VolumeSlider::VolumeSlider(const QString &accessibleName, QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setRange(0, kSteps);
    setAccessibleName(accessibleName);
    connect(this, &QSlider::valueChanged, this, [this](int value) { emit volumeChosen(float(value) / kSteps); });
}

void VolumeSlider::showVolume(double volume)
{
    const QSignalBlocker quiet(this);
    setValue(int(std::lround(qBound(0.0, volume, 1.0) * kSteps)));
}
