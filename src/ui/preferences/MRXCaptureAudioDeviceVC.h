#pragma once

#include "ui/preferences/MRXAudioDevicesVC.h"
#include "ui/preferences/VolumeSlider.h"

// The input devices with the input volume of the active one.
class MRXCaptureAudioDeviceVC : public MRXAudioDevicesVC {
    Q_OBJECT
public:
    explicit MRXCaptureAudioDeviceVC(AudioRoutingManager &routing, QWidget *parent = nullptr);

    VolumeSlider *volumeSlider() const { return volumeSlider_; }

protected:
    void startObserving() override;

private:
    VolumeSlider *volumeSlider_;
};
