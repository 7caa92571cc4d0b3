#pragma once

#include <QTabWidget>

class AudioRoutingManager;
class MRXCaptureAudioDeviceVC;
class MRXPlaybackAudioDeviceVC;

// The output and input device screens as two tabs.
class MRXAudioDevicesTabVC : public QTabWidget {
    Q_OBJECT
public:
    explicit MRXAudioDevicesTabVC(AudioRoutingManager &routing, QWidget *parent = nullptr);

    MRXPlaybackAudioDeviceVC *playback() const { return playback_; }
    MRXCaptureAudioDeviceVC *capture() const { return capture_; }

private:
    MRXPlaybackAudioDeviceVC *playback_;
    MRXCaptureAudioDeviceVC *capture_;
};
