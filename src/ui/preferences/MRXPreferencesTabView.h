#pragma once

#include <QDialog>

class AudioRoutingManager;
class MRXAudioDevicesTabVC;
class MRXLogManager;
class MRXLoggingTabVC;
class MRXSIPManager;
class QTabWidget;

// The preferences window: the sound devices and the log levels, each a tab. Nothing here is
// stored but the log levels: a device choice changes the system's default.
class MRXPreferencesTabView : public QDialog {
    Q_OBJECT
public:
    MRXPreferencesTabView(AudioRoutingManager &routing, MRXLogManager &logs, MRXSIPManager &sip,
                          QWidget *parent = nullptr);

    QTabWidget *preferencesTabView() const { return tabs_; }
    MRXAudioDevicesTabVC *audioDevices() const { return audioDevices_; }
    MRXLoggingTabVC *logging() const { return logging_; }

private:
    QTabWidget *tabs_;
    MRXAudioDevicesTabVC *audioDevices_;
    MRXLoggingTabVC *logging_;
};
