#include "ui/preferences/MRXAudioDevicesTabVC.h"

#include "base/StringTable.h"
#include "ui/preferences/MRXCaptureAudioDeviceVC.h"
#include "ui/preferences/MRXPlaybackAudioDeviceVC.h"

MRXAudioDevicesTabVC::MRXAudioDevicesTabVC(AudioRoutingManager &routing, QWidget *parent)
    : QTabWidget(parent)
    , playback_(new MRXPlaybackAudioDeviceVC(routing, this))
    , capture_(new MRXCaptureAudioDeviceVC(routing, this))
{
    addTab(playback_, StringTable::text(QStringLiteral("output")));
    addTab(capture_, StringTable::text(QStringLiteral("input")));
}
