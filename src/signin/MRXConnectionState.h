#pragma once

#include <QString>

enum MRXConnectionState : int {
    ConnectionStateIdle = 0,
    ConnectionStateInitiateLogin = 1,
    ConnectionStateQueryHttp = 2,
    ConnectionStateQueryHttpFailed = 3,
    ConnectionStateSipLoginInProgress = 4,
    ConnectionStateSipLoggedIn = 5,
    ConnectionStateSipLoggedOut = 6,
    ConnectionStateSipLogoutInProgress = 7,
    ConnectionStateSipLoggedOutWithError = 8,
    ConnectionStateWaitForRetry = 9,
    ConnectionStateNetworkUnavailable = 10,
    ConnectionStateAbort = 11,
    ConnectionStateSystemSleep = 12,
};

// The state's name as every log line writes it; "UNKNOWN" outside 0 to 12.
QString stringForConnectionState(int state);
