#include "ui/preferences/MRXPlaybackAudioDeviceVC.h"

#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "engine/audio/AudioRoutingManager.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

MRXPlaybackAudioDeviceVC::MRXPlaybackAudioDeviceVC(AudioRoutingManager &routing, QWidget *parent)
    : MRXAudioDevicesVC(routing, true, parent)
{
    auto *slider = new VolumeSlider(StringTable::text(QStringLiteral("output_volume")), this);
    volumeSlider_ = slider;
    muteCheckbox_ = new QCheckBox(StringTable::text(QStringLiteral("mute")), this);
    muteCheckbox_->setAccessibleName(muteCheckbox_->text());

    QVBoxLayout *controls = controlsLayout();
    controls->addWidget(new QLabel(StringTable::text(QStringLiteral("settings_for_selected_speakers")), this));
    auto *volumeLabel = new QLabel(StringTable::text(QStringLiteral("output_volume")), this);
    volumeLabel->setBuddy(slider);
    controls->addWidget(volumeLabel);
    controls->addWidget(slider);
    controls->addWidget(muteCheckbox_);

    // Setting the volume always un-mutes: the box shows it at once, before the server's notice.
    connect(slider, &VolumeSlider::volumeChosen, this, [this](float volume) {
        this->routing().setOutputDeviceVolume(volume);
        const QSignalBlocker quiet(muteCheckbox_);
        muteCheckbox_->setChecked(false);
    });
    connect(muteCheckbox_, &QCheckBox::clicked, this,
            [this](bool checked) { this->routing().muteAudioDevice(checked); });
}

void MRXPlaybackAudioDeviceVC::startObserving()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, AudioRoutingManager::kSpeakerVolumeChangedNotification,
                       [this](const Notification &n) { volumeSlider_->showVolume(n.object.toDouble()); });
    center.addObserver(this, AudioRoutingManager::kSpeakerMutedFromSystemNotification, [this](const Notification &n) {
        const QSignalBlocker quiet(muteCheckbox_);
        muteCheckbox_->setChecked(n.object.toBool());
    });
    center.addObserver(this, AudioRoutingManager::kSystemPlaybackDeviceChangedNotification,
                       [this](const Notification &) { refreshVolumeAndMute(); });
    refreshVolumeAndMute();
}

void MRXPlaybackAudioDeviceVC::refreshVolumeAndMute()
{
    const QSignalBlocker quiet(muteCheckbox_);
    muteCheckbox_->setChecked(routing().hasMuteOnSystem());
    volumeSlider_->showVolume(routing().getOutputDeviceVolume());
}
