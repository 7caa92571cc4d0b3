#pragma once

#include "ui/preferences/MRXAudioDevicesVC.h"
#include "ui/preferences/VolumeSlider.h"

class QCheckBox;

// The output devices with the output volume and mute of the active one.
class MRXPlaybackAudioDeviceVC : public MRXAudioDevicesVC {
    Q_OBJECT
public:
    explicit MRXPlaybackAudioDeviceVC(AudioRoutingManager &routing, QWidget *parent = nullptr);

    VolumeSlider *volumeSlider() const { return volumeSlider_; }
    QCheckBox *muteCheckbox() const { return muteCheckbox_; }

protected:
    void startObserving() override;

private:
    void refreshVolumeAndMute();

    VolumeSlider *volumeSlider_;
    QCheckBox *muteCheckbox_;
};
