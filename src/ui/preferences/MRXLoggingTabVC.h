#pragma once

#include <QWidget>

#include <cstdint>

class MRXLogManager;
class MRXSIPManager;
class QComboBox;

// The "logging" tab of the preferences: the application and SIP log levels, each stored and
// applied at once when chosen.
class MRXLoggingTabVC : public QWidget {
    Q_OBJECT
public:
    MRXLoggingTabVC(MRXLogManager &logs, MRXSIPManager &sip, QWidget *parent = nullptr);

    // The application box's index for a stored mask (nothing stored: "all").
    static int applicationIndexForStoredMask(const QVariant &stored);
    static std::int64_t applicationMaskForIndex(int index);

    QComboBox *appLogLevel() const { return appLogLevel_; }
    QComboBox *sipLogLevel() const { return sipLogLevel_; }

private:
    void applicationLogLevelChanged(int index);
    void sipLogLevelChanged(int index);

    MRXLogManager &logs_;
    MRXSIPManager &sip_;
    QComboBox *appLogLevel_;
    QComboBox *sipLogLevel_;
};
