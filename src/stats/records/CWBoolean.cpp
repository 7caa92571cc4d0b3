#include "stats/records/CWBoolean.h"

const std::shared_ptr<const CWBoolean> &CWBoolean::cwYES()
{
    static const auto yes = std::make_shared<const CWBoolean>(true);
    return yes;
}

const std::shared_ptr<const CWBoolean> &CWBoolean::cwNO()
{
    static const auto no = std::make_shared<const CWBoolean>(false);
    return no;
}

QJsonValue CWBoolean::asJSONObject() const
{
    return value_ ? QStringLiteral("true") : QStringLiteral("false");
}
