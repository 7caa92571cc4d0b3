#pragma once

#include "stats/records/CWData.h"

#include <optional>

// One segment of a polar-area, pie or doughnut chart.
class CWSegmentData : public CWData {
public:
    QStringList properties() const override;
    QVariant valueForKey(const QString &name) const override;

    std::optional<double> value;
    QColor color; // invalid: unset
    QColor highlight;
    QString label; // null: unset
};
