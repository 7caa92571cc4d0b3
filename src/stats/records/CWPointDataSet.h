#pragma once

#include "stats/records/CWDataSet.h"

// A series of a line or radar chart, drawn with points.
class CWPointDataSet : public CWDataSet {
public:
    using CWDataSet::CWDataSet;

    QStringList properties() const override;
    QVariant valueForKey(const QString &name) const override;

    QColor pointColor; // invalid: unset
    QColor pointStrokeColor;
    QColor pointHighlightFill;
    QColor pointHighlightStroke;
};
