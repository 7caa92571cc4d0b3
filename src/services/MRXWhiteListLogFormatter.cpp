#include "services/MRXWhiteListLogFormatter.h"

#include "services/LogLineFormatter.h"

MRXWhiteListLogFormatter::MRXWhiteListLogFormatter(Mode mode)
    : mode_(mode)
{
}

void MRXWhiteListLogFormatter::addToWhitelist(int context)
{
    contexts_.insert(context);
}

QString MRXWhiteListLogFormatter::formatLogMessage(const LogMessage &message) const
{
    if (!contexts_.contains(message.context))
        return {};
    return mode_ == Mode::Formatted ? LogLineFormatter::format(message) : message.text;
}
