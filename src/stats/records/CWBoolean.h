#pragma once

#include "stats/records/CWObject.h"

// A boolean option. On the wire it is the text "true" or "false", not a JSON boolean:
// the chart page turns the texts back into booleans.
class CWBoolean : public CWObject {
public:
    explicit CWBoolean(bool value)
        : value_(value)
    {
    }

    // One shared instance each.
    static const std::shared_ptr<const CWBoolean> &cwYES();
    static const std::shared_ptr<const CWBoolean> &cwNO();
    static CWObjectPtr of(bool value) { return value ? cwYES() : cwNO(); }

    bool value() const { return value_; }
    QJsonValue asJSONObject() const override;

private:
    bool value_;
};
