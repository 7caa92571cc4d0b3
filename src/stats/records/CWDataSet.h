#pragma once

#include "stats/records/CWObject.h"

#include <QList>

#include <optional>

// One series of a line, bar or radar chart.
class CWDataSet : public CWObject {
public:
    CWDataSet() = default;
    // The values are copied.
    explicit CWDataSet(const QList<double> &data)
        : data_(data)
    {
    }

    QStringList properties() const override;
    QVariant valueForKey(const QString &name) const override;

    // Empty while unset.
    QList<double> data() const { return data_.value_or(QList<double>()); }
    // Replaces the value at the index; the index one past the end appends. Any other
    // index is refused with a warning line.
    bool setValue(double value, qsizetype index);

    QString label; // null: unset
    QColor fillColor; // invalid: unset
    QColor strokeColor;

protected:
    static QVariant colorValue(const QColor &color) { return color.isValid() ? QVariant(color) : QVariant(); }

private:
    std::optional<QList<double>> data_;
};

using CWDataSetPtr = std::shared_ptr<CWDataSet>;
