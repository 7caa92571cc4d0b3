/*
 * Runs each hostile display name from hostileNames() through an incoming call, checks the caller
 * label on the incoming screen and then, after accepting, on the mid-call screen, and saves a grab
 * of the window at both points. incomingCallFrom builds the SIP remote URI around the name,
 * expectShownAsWritten checks the text, the plain format, the right edge and the elision, and save
 * writes the picture. Each loop turn ends the call and waits until the mid-call screen is gone, so
 * the next name starts from an idle tab.
 */
#include "CallsTestBench.h"

#include "support/HostileNames.h"
#include "ui/calls/MRXIncomingCallViewController.h"
#include "ui/calls/MRXMidCallViewController.h"
#include "ui/controls/ElidedLabel.h"

#include <QDir>

namespace {

// A caller's SIP display name shows as written on the incoming and the mid-call screen, elided
// within the window, and goes to the notification as it came; every screen drawn into
// build/screenshots/.
class HostileCallerNamesTest : public CallsTestBench {
protected:
    void incomingCallFrom(const QString &displayName)
    {
        CallInfoDictionary info = callInfo(kCallId, 2);
        info.insert(QStringLiteral("RemoteURI"), "\"" + displayName + "\" <sip:1001@realm.example>");
        callManager.didRecieveIncomingCall(info);
    }

    void save(const QString &name)
    {
        // Lets pending layout and paint events run so the grab shows the current state.
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        const QString path = QStringLiteral(SCREENSHOT_DIR "/calls-hostile-%1.png").arg(name);
        // A failed write fails the test and reports the path it tried.
        ASSERT_TRUE(window.grab().save(path)) << path.toStdString();
    }

    void expectShownAsWritten(const ElidedLabel &label, const QString &text, const char *name)
    {
        // The display name keeps the blank before the address.
        EXPECT_EQ(label.text().trimmed(), text) << name;
        // PlainText keeps markup in a name from being rendered as rich text.
        EXPECT_EQ(label.textFormat(), Qt::PlainText) << name;
        // The label's right edge, mapped into window coordinates, must not pass the window's
        // width.
        EXPECT_LE(label.mapTo(&window, QPoint(label.width(), 0)).x(), window.width()) << name;
        // Only when the full text is wider than the label's content area must the shown text end
        // in an ellipsis.
        if (label.fontMetrics().horizontalAdvance(text) > label.contentsRect().width()) {
            EXPECT_TRUE(label.shownText().endsWith(QChar(0x2026))) << name << " is elided";
        }
    }
};

TEST_F(HostileCallerNamesTest, IncomingAndMidCallScreensShowTheNameAsWritten)
{
    const int windowWidth = window.width();
    for (const HostileName &name : hostileNames()) {
        // A SIP display name is a quoted string: it holds no NUL.
        if (name.text.contains(QChar(0)))
            continue;
        // Spaces in the case name become hyphens in the screenshot file name.
        const QString fileName = QString::fromLatin1(name.name).replace(' ', '-');
        incomingCallFrom(name.text);
        auto *incoming = qobject_cast<MRXIncomingCallViewController *>(overlayScreen());
        ASSERT_NE(incoming, nullptr) << name.name;
        expectShownAsWritten(*incoming->callerName(), name.text, name.name);
        // The last notification event must carry the name unchanged.
        EXPECT_TRUE(notifier.events.last().contains(name.text)) << name.name;
        save(QStringLiteral("incoming-") + fileName);

        QTest::mouseClick(incoming->acceptButton(), Qt::LeftButton);
        callState(5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return overlayScreen() == nullptr; })) << name.name;
        auto *midCall = qobject_cast<MRXMidCallViewController *>(midCallScreen());
        ASSERT_NE(midCall, nullptr) << name.name;
        expectShownAsWritten(*midCall->callerName(), name.text, name.name);
        // The width is compared with the value taken before the loop, so a name that widened the
        // window on any turn shows here.
        EXPECT_EQ(window.width(), windowWidth) << name.name << " widened the window";
        save(QStringLiteral("midcall-") + fileName);
        // Ends the call with status 200 so the next name starts without an active call.
        callState(6, 200);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return !dialPadTab->activeCall() || !qobject_cast<MRXMidCallViewController *>(midCallScreen());
        })) << name.name;
    }
}

} // namespace
