#pragma once

#include "engine/calls/CallStartRefusal.h"

#include <QString>

// What the window says when a call ends with a SIP failure status: the status's sentence from the
// string table, or a plain sentence naming the status, never a bare code; and why a call could not
// start.
namespace CallFailureText {

QString forStatus(int status);

// The string-table key of the reason; a null text for None.
QString keyForRefusal(CallStartRefusal refusal);

} // namespace CallFailureText
