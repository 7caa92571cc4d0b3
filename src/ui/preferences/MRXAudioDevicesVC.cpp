#include "ui/preferences/MRXAudioDevicesVC.h"

#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "engine/audio/AudioRoutingManager.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

MRXAudioDevicesVC::MRXAudioDevicesVC(AudioRoutingManager &routing, bool shouldDisplayPlayback, QWidget *parent)
    : QWidget(parent)
    , routing_(routing)
    , shouldDisplayPlayback_(shouldDisplayPlayback)
    , table_(new QTableWidget(0, 2, this))
    , noDevicesLabel_(new QLabel(StringTable::text(QStringLiteral("no_sound_devices")), this))
    , controls_(new QVBoxLayout)
{
    table_->setHorizontalHeaderLabels(
        {StringTable::text(QStringLiteral("name")), StringTable::text(QStringLiteral("type"))});
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The label that introduces the table sits above it and names it.
    auto *title = new QLabel(StringTable::text(shouldDisplayPlayback ? QStringLiteral("select_device_for_sound_output")
                                                                     : QStringLiteral("select_device_for_sound_input")),
                             this);
    title->setBuddy(table_);
    table_->setAccessibleName(title->text());
    noDevicesLabel_->setWordWrap(true);
    noDevicesLabel_->setAccessibleName(noDevicesLabel_->text());
    noDevicesLabel_->hide();
    connect(table_, &QTableWidget::itemSelectionChanged, this, &MRXAudioDevicesVC::didSelectAudioDevice);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(table_);
    layout->addWidget(noDevicesLabel_);
    layout->addLayout(controls_);
}

MRXAudioDevicesVC::~MRXAudioDevicesVC()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

QString MRXAudioDevicesVC::transportKey(AudioDeviceTransportType type)
{
    static const char *const kKeys[]
        = {"Unknown",   "BuiltIn",     "Aggregate", "Virtual",     "PCI",     "USB", "FireWire",
           "Bluetooth", "BluetoothLE", "HDMI",      "DisplayPort", "AirPlay", "AVB", "Thunderbolt"};
    const auto index = qint64(type);
    return QString::fromLatin1(index > 0 && index < qint64(std::size(kKeys)) ? kKeys[index] : kKeys[0]);
}

void MRXAudioDevicesVC::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.removeObserver(this);
    center.addObserver(this, AudioRoutingManager::kDevicesPluggedOrUnpluggedNotification,
                       [this](const Notification &) { refreshAudioDevicesTable(); });
    center.addObserver(this,
                       shouldDisplayPlayback_ ? AudioRoutingManager::kSystemPlaybackDeviceChangedNotification
                                              : AudioRoutingManager::kSystemCaptureDeviceChangedNotification,
                       [this](const Notification &) { refreshSelectedAudioDeviceInTable(); });
    startObserving();
    refreshAudioDevicesTable();
}

void MRXAudioDevicesVC::hideEvent(QHideEvent *event)
{
    NotificationCenter::defaultCenter().removeObserver(this);
    QWidget::hideEvent(event);
}

void MRXAudioDevicesVC::refreshAudioDevicesTable()
{
    devices_ = shouldDisplayPlayback_ ? routing_.getPlaybackDevices() : routing_.getCaptureDevices();
    refreshing_ = true;
    table_->setRowCount(int(devices_.size()));
    for (int row = 0; row < devices_.size(); ++row) {
        table_->setItem(row, 0, new QTableWidgetItem(devices_[row].name));
        table_->setItem(row, 1, new QTableWidgetItem(StringTable::text(transportKey(devices_[row].transportType))));
    }
    refreshing_ = false;
    noDevicesLabel_->setVisible(devices_.isEmpty());
    refreshSelectedAudioDeviceInTable();
}

void MRXAudioDevicesVC::refreshSelectedAudioDeviceInTable()
{
    const auto active = shouldDisplayPlayback_ ? routing_.getActivePlaybackDev() : routing_.getActiveCaptureDev();
    int row = -1;
    for (int i = 0; active && i < devices_.size(); ++i) {
        if (devices_[i].uid == active->uid) {
            row = i;
            break;
        }
    }
    // Showing the system's choice is not a choice of the user's.
    refreshing_ = true;
    table_->clearSelection();
    if (row >= 0)
        table_->selectRow(row);
    refreshing_ = false;
}

void MRXAudioDevicesVC::didSelectAudioDevice()
{
    const int row = table_->currentRow();
    if (refreshing_ || row < 0 || row >= devices_.size() || table_->selectedItems().isEmpty())
        return;
    if (shouldDisplayPlayback_)
        routing_.setActivePlaybackDev(devices_[row]);
    else
        routing_.setActiveCaptureDev(devices_[row]);
}
