#pragma once

#include "signin/MRXSSOConfigLoginDelegates.h"
#include "ui/SingleSignOn.h"

// Single sign-on played by the test: it records what the window asks and lets the test answer.
class ScriptedSingleSignOn : public SingleSignOn {
public:
    bool startAuthorization(MRXSSOConfigLoginDelegates *d) override
    {
        delegate = d;
        ++starts;
        return true;
    }
    void cancelAuthorization() override
    {
        ++cancels;
        if (delegate)
            delegate->backToOptions();
    }
    bool handleAuthURL(const QUrl &) override { return false; }
    void deleteSavedRecord() override { ++deletions; }

    MRXSSOConfigLoginDelegates *delegate = nullptr;
    int starts = 0;
    int cancels = 0;
    int deletions = 0;
};
