#pragma once

#include <QString>

// What the rest of the program asks about the office host.
class MRXNetworkGlobalConstants {
public:
    // Stores the host of an account (a bare host, "host:port" or a URL).
    static void baseURL(const QString &hostText);
    static QString getOfficeHost();
    static QString getDefaultOfficeHost();
    static QString getSupportEmailAddress();
    // "https://" + office host + "/v1", from the host current now.
    static QString restBaseURL();
};
