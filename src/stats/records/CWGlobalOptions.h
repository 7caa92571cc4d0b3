#pragma once

#include "stats/records/CWObject.h"

#include <QHash>
#include <QList>

enum class ChartOptionKind { Boolean, Number, Text, Colour, TextArray };

struct ChartOption {
    QString name;
    ChartOptionKind kind;
};

// The options every chart has. All start unset and stay out of the JSON until set; a
// subclass adds its chart's options, and a name it declares again is the same value.
class CWGlobalOptions : public CWObject {
public:
    // This class's options first, then each base class's, in declaration order.
    virtual QList<ChartOption> declaredOptions() const;

    QStringList properties() const override;
    QVariant valueForKey(const QString &name) const override { return values_.value(name); }

    // Each answers false, with a warning line, for a name this kind of chart does not have
    // or an option of another kind; the option then stays as it was.
    bool setBoolean(const QString &name, bool value);
    bool setNumber(const QString &name, double value);
    bool setText(const QString &name, const QString &value);
    bool setColor(const QString &name, const QColor &value);
    bool setTexts(const QString &name, const QStringList &value);

private:
    bool store(const QString &name, ChartOptionKind kind, const QVariant &value);

    QHash<QString, QVariant> values_;
};
