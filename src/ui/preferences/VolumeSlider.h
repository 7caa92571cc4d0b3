#pragma once

#include <QSlider>

// A volume from 0 to 1 as a horizontal slider; only the user's moves are reported.
class VolumeSlider : public QSlider {
    Q_OBJECT
public:
    VolumeSlider(const QString &accessibleName, QWidget *parent = nullptr);

    void showVolume(double volume);

signals:
    void volumeChosen(float volume);
};
