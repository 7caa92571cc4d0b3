#include "signin/ConnectionTransitionTable.h"

#include <QHash>
#include <QStringList>
#include <gtest/gtest.h>

using namespace ConnectionTransitionTable;

namespace {

// One row per target state, one column per source state 0 to 12.
// A = allowed, R = refused with the "is not valid" line, Q = refused without a line,
// I = allowed with the idle line; then the action: 0 none, T remove toast, C connecting toast,
// RC replace toast, H query, V validate error, S start SIP, L login succeeded, F SIP login failed,
// U unregister, O after logout, B after abort, RH/RS retry, AQ/AU abort query, X cancel timer,
// XB cancel timer and after abort.
const char *const kExpected[13] = {
    /* 0  IDLE            */ "I0  I0  I0  I0  I0  I0  I0  I0  I0  I0  I0  AT  I0",
    /* 1  INITIATE-LOGIN  */ "AC  R0  R0  R0  R0  R0  AC  R0  R0  ARC ARC R0  ARC",
    /* 2  QUERY-HTTP      */ "R0  AH  R0  R0  R0  R0  R0  R0  R0  R0  R0  R0  R0",
    /* 3  QUERY-FAILED    */ "R0  R0  AV  R0  R0  R0  R0  R0  R0  R0  R0  R0  R0",
    /* 4  SIP-LOGIN       */ "R0  R0  AS  R0  R0  R0  R0  R0  R0  R0  R0  R0  R0",
    /* 5  SIP-LOGGEDIN    */ "R0  R0  R0  R0  AL  R0  R0  R0  R0  R0  QU  QU  QU",
    /* 6  SIP-LOGGEDOUT   */ "RO  RO  RO  RO  RO  RO  RO  AO  RO  RO  QO  AB  QO",
    /* 7  SIP-LOGOUT      */ "R0  R0  R0  R0  R0  AU  R0  R0  R0  R0  R0  R0  R0",
    /* 8  LOGGEDOUT-ERROR */ "RO  RO  RO  RO  AF  AO  RO  RO  RO  RO  Q0  AB  RO",
    /* 9  WAIT-FOR-RETRY  */ "R0  R0  R0  ARH R0  R0  ARS R0  ARS R0  Q0  R0  R0",
    /* 10 NETWORK-DOWN    */ "A0  A0  AAQ A0  A0  AU  A0  A0  A0  AX  A0  Q0  A0",
    /* 11 ABORT           */ "R0  AAU AAU AB  AU  R0  R0  A0  AB  AXB AAU R0  AAU",
    /* 12 SYSTEM-SLEEP    */ "A0  A0  AAQ A0  A0  AU  A0  A0  A0  AX  A0  Q0  A0",
};

Verdict decode(const QString &token)
{
    static const QHash<QString, Action> actions = {
        {"0", Action::None},
        {"T", Action::RemoveToast},
        {"C", Action::ShowConnectingToast},
        {"RC", Action::ReplaceToastWithConnectingToast},
        {"H", Action::QueryHttpProvider},
        {"V", Action::ValidateHttpError},
        {"S", Action::InitiateSipRegistration},
        {"L", Action::ReportLoginSucceeded},
        {"F", Action::ReportSipLoginFailed},
        {"U", Action::ProceedForUnregistration},
        {"O", Action::UpdateUiAfterLogout},
        {"B", Action::UpdateUiAfterAbort},
        {"RH", Action::RetryAfterHttpError},
        {"RS", Action::RetryAfterSipError},
        {"AQ", Action::AbortHttpQuietly},
        {"AU", Action::AbortHttpAndUpdateUi},
        {"X", Action::CancelReconnectTimer},
        {"XB", Action::CancelReconnectTimerAndUpdateUiAfterAbort},
    };
    const QChar kind = token.at(0);
    const Action action = actions.value(token.mid(1), Action::None);
    if (kind == 'A')
        return {true, action, Note::None};
    if (kind == 'I')
        return {true, action, Note::IdleFromAny};
    return {false, action, kind == 'R' ? Note::Refusal : Note::None};
}

} // namespace

TEST(ConnectionTransitionTable, EveryTargetFromEverySource)
{
    for (int target = 0; target <= 12; ++target) {
        const QStringList row = QString::fromLatin1(kExpected[target]).split(' ', Qt::SkipEmptyParts);
        ASSERT_EQ(row.size(), 13) << target;
        for (int source = 0; source <= 12; ++source) {
            const Verdict expected = decode(row[source]);
            const Verdict actual
                = verdict(static_cast<MRXConnectionState>(source), static_cast<MRXConnectionState>(target));
            EXPECT_EQ(actual.allowed, expected.allowed) << stringForConnectionState(source).toStdString() << " -> "
                                                        << stringForConnectionState(target).toStdString();
            EXPECT_EQ(actual.action, expected.action) << stringForConnectionState(source).toStdString() << " -> "
                                                      << stringForConnectionState(target).toStdString();
            EXPECT_EQ(actual.note, expected.note) << stringForConnectionState(source).toStdString() << " -> "
                                                  << stringForConnectionState(target).toStdString();
        }
    }
}

TEST(ConnectionTransitionTable, StateNames)
{
    const QStringList names = {"IDLE",
                               "INITIATE-LOGIN",
                               "QUERY-HTTP",
                               "QUERY-HTTP-FAILED",
                               "SIP-LOGIN-INPROGRESS",
                               "SIP-LOGGEDIN",
                               "SIP-LOGGEDOUT",
                               "SIP-LOGOUT-INPROGRESS",
                               "SIP-LOGGEDOUT-WITH-ERROR",
                               "WAIT-FOR-RETRY",
                               "NETWORK-UNAVAILABLE",
                               "ABORT",
                               "SYSTEM-SLEEP"};
    for (int state = 0; state < names.size(); ++state)
        EXPECT_EQ(stringForConnectionState(state), names[state]);
    EXPECT_EQ(stringForConnectionState(13), "UNKNOWN");
}
