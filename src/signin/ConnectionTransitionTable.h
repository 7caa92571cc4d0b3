#pragma once

#include "signin/MRXConnectionState.h"

// Which connection-state moves are allowed and what each one sets off: a pure table,
// so the connection manager only carries out verdicts.
namespace ConnectionTransitionTable {

enum class Action {
    None,
    RemoveToast,
    ShowConnectingToast,
    ReplaceToastWithConnectingToast,
    QueryHttpProvider,
    ValidateHttpError,
    InitiateSipRegistration,
    ReportLoginSucceeded,
    ReportSipLoginFailed,
    ProceedForUnregistration,
    UpdateUiAfterLogout,
    UpdateUiAfterAbort,
    RetryAfterHttpError,
    RetryAfterSipError,
    AbortHttpQuietly,
    AbortHttpAndUpdateUi,
    CancelReconnectTimer,
    CancelReconnectTimerAndUpdateUiAfterAbort,
};

enum class Note {
    None,
    Refusal, // "State transistion from : %1  to : %2 is not valid"
    IdleFromAny, // "State transistion from : %1  to : %2 "
};

struct Verdict {
    bool allowed;
    Action action;
    Note note;

    bool operator==(const Verdict &) const = default;
};

Verdict verdict(MRXConnectionState source, MRXConnectionState target);

} // namespace ConnectionTransitionTable
