#pragma once

#include "base/Log.h"

#include <QString>

// Builds the text of one application log line: date, level word, function and message.
namespace LogLineFormatter {

QString levelWord(std::uint32_t flag);
QString format(const LogMessage &message);

} // namespace LogLineFormatter
