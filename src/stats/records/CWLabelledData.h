#pragma once

#include "stats/records/CWData.h"
#include "stats/records/CWDataSet.h"

// The labels and series of a line, bar or radar chart.
class CWLabelledData : public CWData {
public:
    CWLabelledData() = default;
    // Both lists are copied; the series themselves are shared.
    CWLabelledData(const QStringList &labels, const QList<CWDataSetPtr> &datasets)
        : labels_(labels)
        , datasets_(datasets)
    {
    }

    QStringList properties() const override;
    QVariant valueForKey(const QString &name) const override;

    const QStringList &labels() const { return labels_; }
    const QList<CWDataSetPtr> &datasets() const { return datasets_; }

    // Replaces a value of one series as the series does; an unknown series is refused with a warning line.
    bool setValue(double value, qsizetype datasetIndex, qsizetype index);

protected:
    // Every series of the kind T; the first that is not logs "Invalid data in dataset".
    template <typename T> static bool allOfKind(const QList<CWDataSetPtr> &datasets)
    {
        for (const CWDataSetPtr &set : datasets) {
            if (!std::dynamic_pointer_cast<T>(set)) {
                logInvalidDataSet();
                return false;
            }
        }
        return true;
    }

private:
    static void logInvalidDataSet();

    QStringList labels_;
    QList<CWDataSetPtr> datasets_;
};
