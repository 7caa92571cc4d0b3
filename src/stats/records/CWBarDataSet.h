#pragma once

#include "stats/records/CWDataSet.h"

// A series of a bar chart.
class CWBarDataSet : public CWDataSet {
public:
    using CWDataSet::CWDataSet;

    QStringList properties() const override;
    QVariant valueForKey(const QString &name) const override;

    QColor highlightFill; // invalid: unset
    QColor highlightStroke;
};
