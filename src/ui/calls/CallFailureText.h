#pragma once

#include <QString>

// What the window says when a call ends with a SIP failure status: the status's sentence from the
// string table, or a plain sentence naming the status, never a bare code.
namespace CallFailureText {

QString forStatus(int status);

} // namespace CallFailureText
