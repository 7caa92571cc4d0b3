#pragma once

#include <QHash>
#include <QString>

#include <vector>

// One PulseAudio sink (playback) or source (capture) as read from the server.
struct PulseDevice {
    enum class Direction { Playback, Capture };

    Direction direction = Direction::Playback;
    quint32 index = 0;
    QString name; // stable identity, unique on the server
    QString description; // what people (and liblinphone) call the device
    QString driver;
    QString activePort;
    QHash<QString, QString> properties; // the device.* properties that describe the hardware
    quint32 sampleRate = 0;
    quint8 channels = 0;
    float volume = 0.0f; // average over the channels, 1.0 = 100 %
    bool muted = false;
};

// Everything the routing manager needs from one read of the server.
struct PulseServerState {
    QString defaultSinkName;
    QString defaultSourceName;
    std::vector<PulseDevice> sinks;
    std::vector<PulseDevice> sources; // monitors left out

    const PulseDevice *find(PulseDevice::Direction direction, const QString &name) const;
};
