#pragma once

#include "engine/calls/StatisticsWindow.h"

#include <QObject>
#include <QString>

#include <memory>

class CallStateManager;
class MRXContactsManager;
class MRXCall;
class MRXVoIPCallManager;
class StatisticsWindowFactory;

// Carries the user's call actions to the current call, writes the history entry
// of an accepted or rejected call, and holds the statistics window of the call.
class MRXCallActionManager : public QObject {
    Q_OBJECT
public:
    static inline const QString kClearStatisticsWindowNotification
        = QStringLiteral("ClearStatisticsWindowNotification");

    MRXCallActionManager(MRXVoIPCallManager &calls, CallStateManager &callState, MRXContactsManager &contacts,
                         QObject *parent = nullptr);

    // Not owned; without one, no statistics window opens.
    void setStatisticsWindowFactory(StatisticsWindowFactory *factory) { windowFactory_ = factory; }

    void acceptCall();
    void rejectCall();
    void dropCall();
    void muteCall();
    void holdCall();
    void transferCallToNumber(const QString &number);
    // true opens the statistics window, or raises the one already open.
    void startGatheringStatisticsAndShowWindow(bool show);

    bool hasStatisticsWindow() const { return statsWindow_ != nullptr; }

private:
    // Accepts or rejects the current call and writes its "incoming" history entry.
    void answerIncomingCall(void (MRXCall::*answer)(), const QString &noCallLine);
    void clearStatisticsWindow();

    MRXVoIPCallManager &calls_;
    CallStateManager &callState_;
    MRXContactsManager &contacts_;
    StatisticsWindowFactory *windowFactory_ = nullptr;
    std::unique_ptr<StatisticsWindow> statsWindow_;
};
