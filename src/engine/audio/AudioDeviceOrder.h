#pragma once

#include <QString>

#include <vector>

// The order in which the SIP library lists sound devices: the default input moves to the
// front and the default output to the next place; when the default input already stands
// first, the default output takes the front instead. An empty default is one that could not be read.
class AudioDeviceOrder {
public:
    static void mapAudioDevIds(std::vector<QString> &deviceIds, const QString &defaultInput,
                               const QString &defaultOutput);
};
