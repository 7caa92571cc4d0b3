#include "stats/records/CWGlobalOptions.h"

#include "base/Log.h"
#include "stats/records/CWBoolean.h"

QList<ChartOption> CWGlobalOptions::declaredOptions() const
{
    using K = ChartOptionKind;
    return {
        {QStringLiteral("animation"), K::Boolean},           {QStringLiteral("animationSteps"), K::Number},
        {QStringLiteral("animationEasing"), K::Text},        {QStringLiteral("showScale"), K::Boolean},
        {QStringLiteral("scaleOverride"), K::Boolean},       {QStringLiteral("scaleSteps"), K::Number},
        {QStringLiteral("scaleStepWidth"), K::Number},       {QStringLiteral("scaleStartValue"), K::Number},
        {QStringLiteral("scaleLineColor"), K::Colour},       {QStringLiteral("scaleLineWidth"), K::Number},
        {QStringLiteral("scaleShowLabels"), K::Boolean},     {QStringLiteral("scaleLabel"), K::Text},
        {QStringLiteral("scaleIntegersOnly"), K::Boolean},   {QStringLiteral("scaleBeginAtZero"), K::Boolean},
        {QStringLiteral("scaleFontFamily"), K::Text},        {QStringLiteral("scaleFontSize"), K::Number},
        {QStringLiteral("scaleFontStyle"), K::Text},         {QStringLiteral("scaleFontColor"), K::Colour},
        {QStringLiteral("responsive"), K::Boolean},          {QStringLiteral("maintainAspectRatio"), K::Boolean},
        {QStringLiteral("showTooltips"), K::Boolean},        {QStringLiteral("customTooltips"), K::Boolean},
        {QStringLiteral("tooltipEvents"), K::TextArray},     {QStringLiteral("tooltipFillColor"), K::Colour},
        {QStringLiteral("tooltipFontFamily"), K::Text},      {QStringLiteral("tooltipFontSize"), K::Number},
        {QStringLiteral("tooltipFontStyle"), K::Text},       {QStringLiteral("tooltipFontColor"), K::Colour},
        {QStringLiteral("tooltipTitleFontFamily"), K::Text}, {QStringLiteral("tooltipTitleFontSize"), K::Number},
        {QStringLiteral("tooltipTitleFontStyle"), K::Text},  {QStringLiteral("tooltipTitleFontColor"), K::Colour},
        {QStringLiteral("tooltipYPadding"), K::Number},      {QStringLiteral("tooltipXPadding"), K::Number},
        {QStringLiteral("tooltipCaretSize"), K::Number},     {QStringLiteral("tooltipCornerRadius"), K::Number},
        {QStringLiteral("tooltipXOffset"), K::Number},       {QStringLiteral("tooltipTemplate"), K::Text},
        {QStringLiteral("multiTooltipTemplate"), K::Text},
    };
}

QStringList CWGlobalOptions::properties() const
{
    QStringList names;
    for (const ChartOption &option : declaredOptions())
        names.append(option.name);
    return names;
}

bool CWGlobalOptions::setBoolean(const QString &name, bool value)
{
    return store(name, ChartOptionKind::Boolean, QVariant::fromValue(CWBoolean::of(value)));
}

bool CWGlobalOptions::setNumber(const QString &name, double value)
{
    return store(name, ChartOptionKind::Number, value);
}

bool CWGlobalOptions::setText(const QString &name, const QString &value)
{
    return store(name, ChartOptionKind::Text, value);
}

bool CWGlobalOptions::setColor(const QString &name, const QColor &value)
{
    return store(name, ChartOptionKind::Colour, value);
}

bool CWGlobalOptions::setTexts(const QString &name, const QStringList &value)
{
    return store(name, ChartOptionKind::TextArray, value);
}

bool CWGlobalOptions::store(const QString &name, ChartOptionKind kind, const QVariant &value)
{
    for (const ChartOption &option : declaredOptions()) {
        if (option.name != name)
            continue;
        if (option.kind != kind) {
            APP_LOG_WARN(QStringLiteral("Chart option %1 takes another kind of value").arg(name));
            return false;
        }
        values_.insert(name, value);
        return true;
    }
    APP_LOG_WARN(QStringLiteral("No chart option %1 for this chart").arg(name));
    return false;
}
