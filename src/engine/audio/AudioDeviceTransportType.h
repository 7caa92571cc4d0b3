#pragma once

#include <QtGlobal>

// The kind of connection a sound device sits on; the values are those the preferences show.
enum class AudioDeviceTransportType : qint64 {
    Unknown = 0,
    BuiltIn = 1,
    Aggregate = 2,
    Virtual = 3,
    PCI = 4,
    USB = 5,
    FireWire = 6,
    Bluetooth = 7,
    BluetoothLE = 8,
    HDMI = 9,
    DisplayPort = 10,
    AirPlay = 11,
    AVB = 12,
    Thunderbolt = 13,
};
