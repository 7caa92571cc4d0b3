#pragma once

#include <QJsonObject>
#include <QString>

// One speed dial of the user's app profile.
struct MRXPredefinedFavorite {
    QString label;
    QString number;

    bool operator==(const MRXPredefinedFavorite &other) const = default;
};

// One user of the directory, exactly as the back-end sent it.
using MRXRemoteContactEntry = QJsonObject;
