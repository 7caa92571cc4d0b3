#pragma once

// Why a call cannot start now; None when it may. Each layer answers for the facts it holds:
// the call list for a call already present, the connection manager for the sign-in.
enum class CallStartRefusal {
    None,
    CallPresent,
    NotSignedIn,
    Reconnecting,
    WaitingToRetry,
    InvalidNumber,
};
