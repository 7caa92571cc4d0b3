#pragma once

#include "base/Log.h"

#include <QSet>
#include <QString>

// Formats the lines of the contexts it was given and drops every other line (null text).
class MRXWhiteListLogFormatter {
public:
    enum class Mode { Formatted, Unchanged };

    explicit MRXWhiteListLogFormatter(Mode mode = Mode::Formatted);

    void addToWhitelist(int context);
    QString formatLogMessage(const LogMessage &message) const;

private:
    Mode mode_;
    QSet<int> contexts_;
};
