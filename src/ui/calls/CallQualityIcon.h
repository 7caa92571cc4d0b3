#pragma once

#include <QIcon>
#include <QString>

// The call-quality indicator's pictures, drawn here: a green, yellow or red signal mark by the
// names "Statistics_indicator_green", "Statistics_indicator_yellow" and "Statistics_indicator_red".
namespace CallQualityIcon {

constexpr int kSize = 20;

QIcon forImageName(const QString &imageName);

} // namespace CallQualityIcon
