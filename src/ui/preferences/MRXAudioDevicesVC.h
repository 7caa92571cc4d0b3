#pragma once

#include "engine/audio/AudioDeviceInformation.h"

#include <QList>
#include <QWidget>

class AudioRoutingManager;
class QLabel;
class QTableWidget;
class QVBoxLayout;

// A table of the sound devices of one direction (name and connection type) with the active one
// selected; choosing a row makes it the system's default. It follows changes made elsewhere
// while it is shown, and nothing while it is hidden.
class MRXAudioDevicesVC : public QWidget {
    Q_OBJECT
public:
    // The direction is fixed when the screen is made.
    MRXAudioDevicesVC(AudioRoutingManager &routing, bool shouldDisplayPlayback, QWidget *parent = nullptr);
    ~MRXAudioDevicesVC() override;

    bool shouldDisplayPlayback() const { return shouldDisplayPlayback_; }
    QTableWidget *devicesTableView() const { return table_; }
    // Says why the table is empty (no sound server answers); hidden while devices are listed.
    QLabel *noDevicesLabel() const { return noDevicesLabel_; }
    const QList<AudioDeviceInformation> &devicesArray() const { return devices_; }

    void refreshAudioDevicesTable();

    // The string-table key of a connection type; "Unknown" for any value without one.
    static QString transportKey(AudioDeviceTransportType type);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Where the screens below the table put their own controls.
    QVBoxLayout *controlsLayout() const { return controls_; }
    AudioRoutingManager &routing() const { return routing_; }
    // Observers of the screens below the table, added on show; all are removed on hide.
    virtual void startObserving() { }

private:
    void refreshSelectedAudioDeviceInTable();
    void didSelectAudioDevice();

    AudioRoutingManager &routing_;
    const bool shouldDisplayPlayback_;
    QList<AudioDeviceInformation> devices_;
    QTableWidget *table_;
    QLabel *noDevicesLabel_;
    QVBoxLayout *controls_;
    bool refreshing_ = false;
};
