#include "ui/preferences/MRXCaptureAudioDeviceVC.h"

#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "engine/audio/AudioRoutingManager.h"

#include <QLabel>
#include <QVBoxLayout>

MRXCaptureAudioDeviceVC::MRXCaptureAudioDeviceVC(AudioRoutingManager &routing, QWidget *parent)
    : MRXAudioDevicesVC(routing, false, parent)
{
    auto *slider = new VolumeSlider(StringTable::text(QStringLiteral("input_volume")), this);
    volumeSlider_ = slider;
    QVBoxLayout *controls = controlsLayout();
    controls->addWidget(new QLabel(StringTable::text(QStringLiteral("settings_for_selected_mic")), this));
    auto *volumeLabel = new QLabel(StringTable::text(QStringLiteral("input_volume")), this);
    volumeLabel->setBuddy(slider);
    controls->addWidget(volumeLabel);
    controls->addWidget(slider);
    connect(slider, &VolumeSlider::volumeChosen, this,
            [this](float volume) { this->routing().setInputDeviceVolume(volume); });
}

void MRXCaptureAudioDeviceVC::startObserving()
{
    auto *slider = volumeSlider_;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, AudioRoutingManager::kMicVolumeChangedNotification,
                       [slider](const Notification &n) { slider->showVolume(n.object.toDouble()); });
    center.addObserver(this, AudioRoutingManager::kSystemCaptureDeviceChangedNotification,
                       [this, slider](const Notification &) { slider->showVolume(routing().getInputDeviceVolume()); });
    slider->showVolume(routing().getInputDeviceVolume());
}
