#pragma once

#include <QString>

// The "+sip.instance" this installation registers with. Kept with the data folder's settings, so
// that every start replaces the binding of the one before instead of adding one beside it.
class SipInstanceId {
public:
    // The stored id, or a new one stored now when there is none or what is stored is no id.
    static QString forThisInstallation();
};
