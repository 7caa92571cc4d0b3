#include "ui/RootScreenWidget.h"
#include "base/StringTable.h"
#include "base/WriteFailure.h"
#include "support/TempDataFolder.h"
#include "support/windows/ScreenEnvironmentRig.h"
#include "ui/controls/MRXCustomToastView.h"

#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <vector>

namespace {

using std::chrono::milliseconds;

QString text(const char *key)
{
    return StringTable::text(QLatin1String(key));
}

// Long enough that no countdown here reaches its end while a case runs.
constexpr int kRetryWaitSeconds = 1000;

// The seconds a countdown text shows, if it is one.
std::optional<int> secondsShown(const QString &shown)
{
    const QString prefix = text("connecting_in") + QLatin1Char(' ');
    const QString suffix = QLatin1Char(' ') + text("ReconnectMsg2");
    if (!shown.startsWith(prefix) || !shown.endsWith(suffix))
        return std::nullopt;
    bool ok = false;
    const int seconds = shown.mid(prefix.size(), shown.size() - prefix.size() - suffix.size()).toInt(&ok);
    return ok ? std::optional<int>(seconds) : std::nullopt;
}

// The smallest root screen: the banner across its top.
class BareRootScreen : public RootScreenWidget {
public:
    using RootScreenWidget::RootScreenWidget;
    void performLogoutForType(unsigned) override { }

protected:
    QRect toastGeometry(const MRXCustomToastView &banner) const override
    {
        return QRect(0, 0, width(), banner.heightForWidth(width()));
    }
};

struct Step {
    enum Kind { Countdown, Plain, Persistent, Remove } kind;
    // Names the toast so that later checks can find it again.
    const char *label = "";
    const char *textKey = "";
};

struct Case {
    const char *name;
    std::vector<Step> steps;
    // The toast shown once every plain toast has gone: a label of the steps, or empty for none.
    const char *shownAtEnd;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

class RootScreenToastTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        ScreenEnvironment environment = rig_.environment();
        environment.plainToastLifetime = milliseconds(150);
        environment.countdownTick = milliseconds(20);
        screen_ = std::make_unique<BareRootScreen>(environment);
        screen_->resize(380, 600);
        screen_->show();
    }

    // Shows a toast and waits until it is the one on the screen.
    QPointer<MRXCustomToastView> show(const QString &message, int toastType, int reconnectDuration)
    {
        const QPointer<MRXCustomToastView> before = screen_->toastView();
        screen_->showToastWithMessage(message, false, toastType, reconnectDuration);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            MRXCustomToastView *now = screen_->toastView();
            return now && now != before && now->accessibleName() == message;
        }));
        return screen_->toastView();
    }

    void run(const Step &step)
    {
        switch (step.kind) {
        case Step::Countdown: {
            QPointer<MRXCustomToastView> countdown
                = show(text("connecting"), MRXToastTypePersistent, kRetryWaitSeconds);
            ASSERT_TRUE(countdown);
            ASSERT_TRUE(QTest::qWaitFor([&] { return countdown->tryNowButton()->isVisible(); }))
                << "the countdown offers to reconnect now";
            toasts_[step.label] = countdown;
            break;
        }
        case Step::Plain:
            if (MRXCustomToastView *current = screen_->toastView(); current && current->isCountingDown())
                secondsWhenCovered_ = secondsShown(current->message());
            plainToasts_.push_back(show(text(step.textKey), MRXToastTypePlain, 0));
            break;
        case Step::Persistent:
            toasts_[step.label] = show(text(step.textKey), MRXToastTypePersistent, 0);
            break;
        case Step::Remove:
            screen_->removeToastView();
            ASSERT_TRUE(QTest::qWaitFor([&] { return screen_->toastView() == nullptr; }));
            break;
        }
    }

    TempDataFolder dataFolder_;
    ScreenEnvironmentRig rig_;
    std::unique_ptr<BareRootScreen> screen_;
    std::map<QString, QPointer<MRXCustomToastView>> toasts_;
    std::vector<QPointer<MRXCustomToastView>> plainToasts_;
    std::optional<int> secondsWhenCovered_;
};

const Case kCases[] = {
    {"CallRefusalOverTheCountdownGivesItBack",
     {{Step::Countdown, "countdown"}, {Step::Plain, "", "call_refused_waiting_to_retry"}},
     "countdown"},
    {"AnyPlainToastOverTheCountdownGivesItBack",
     {{Step::Countdown, "countdown"}, {Step::Plain, "", "cannot_call_empty_number"}},
     "countdown"},
    {"TwoPlainToastsInARowGiveItBackOnce",
     {{Step::Countdown, "countdown"},
      {Step::Plain, "", "call_refused_waiting_to_retry"},
      {Step::Plain, "", "cannot_call_empty_number"}},
     "countdown"},
    {"CountdownRemovedWhileCoveredStaysGone",
     {{Step::Countdown, "countdown"}, {Step::Plain, "", "call_refused_waiting_to_retry"}, {Step::Remove}},
     ""},
    {"PersistentToastAfterThePlainOneIsNotUndone",
     {{Step::Countdown, "countdown"},
      {Step::Plain, "", "call_refused_waiting_to_retry"},
      {Step::Persistent, "noNetwork", "no_network"}},
     "noNetwork"},
    {"PersistentToastBeforeThePlainOneEndsTheCountdown",
     {{Step::Countdown, "countdown"},
      {Step::Persistent, "noNetwork", "no_network"},
      {Step::Plain, "", "call_refused_waiting_to_retry"}},
     ""},
    {"TheNewerCountdownIsTheOneGivenBack",
     {{Step::Countdown, "first"}, {Step::Countdown, "second"}, {Step::Plain, "", "call_refused_waiting_to_retry"}},
     "second"},
};

} // namespace

TEST_P(RootScreenToastTest, ACountdownComesBackOnlyWhileItsWaitRuns)
{
    const Case &c = GetParam();
    for (const Step &step : c.steps)
        ASSERT_NO_FATAL_FAILURE(run(step));

    for (const auto &plain : plainToasts_) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return plain.isNull(); })) << "a plain toast's lifetime ends";
    }
    const QString expected = QString::fromLatin1(c.shownAtEnd);
    for (const auto &entry : toasts_) {
        if (entry.first != expected) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return entry.second.isNull(); }))
                << entry.first.toStdString() << " is gone";
        }
    }

    if (expected.isEmpty()) {
        EXPECT_EQ(screen_->toastView(), nullptr) << "nothing comes back";
        return;
    }
    MRXCustomToastView *shown = screen_->toastView();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, toasts_[expected].data());
    EXPECT_TRUE(shown->isVisible());
    const bool countdownExpected = std::any_of(c.steps.begin(), c.steps.end(), [&](const Step &step) {
        return step.kind == Step::Countdown && expected == QLatin1String(step.label);
    });
    if (!countdownExpected)
        return;
    EXPECT_TRUE(shown->isCountingDown());

    const std::optional<int> seconds = secondsShown(shown->message());
    ASSERT_TRUE(seconds) << shown->message().toStdString();
    ASSERT_TRUE(secondsWhenCovered_);
    EXPECT_LT(*seconds, *secondsWhenCovered_) << "the wait went on while the countdown was covered";
    EXPECT_GT(*seconds, 0);
    ASSERT_TRUE(shown->tryNowButton()->isVisible()) << "with its action";
    QTest::mouseClick(shown->tryNowButton(), Qt::LeftButton);
    EXPECT_EQ(rig_.reconnections, 1);
}

INSTANTIATE_TEST_SUITE_P(Toasts, RootScreenToastTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

namespace {

// A root screen that holds the window, as the login and main screens do once shown.
class CurrentRootScreen : public BareRootScreen {
public:
    explicit CurrentRootScreen(const ScreenEnvironment &environment)
        : BareRootScreen(environment)
    {
        resize(380, 600);
        show();
        becomeCurrentRootScreen();
    }
};

class WriteFailureNoticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFailure::dismiss();
        environment_.plainToastLifetime = milliseconds(150);
    }

    static bool isShown(const RootScreenWidget &screen)
    {
        const MRXCustomToastView *notice = screen.writeFailureNotice();
        return notice && notice->isVisible() && notice->message() == text("stored_file_write_failed");
    }

    TempDataFolder dataFolder_;
    ScreenEnvironmentRig rig_;
    ScreenEnvironment environment_ = rig_.environment();
};

} // namespace

TEST_F(WriteFailureNoticeTest, StaysUntilDismissedOrAWriteGoesThroughAndWaitsUnderOtherToasts)
{
    CurrentRootScreen screen(environment_);
    WriteFailure::report(QStringLiteral("/data/settings.ini"), QStringLiteral("No space left on device"));
    ASSERT_TRUE(isShown(screen));

    screen.showToastWithMessage(text("cannot_call_empty_number"), false, MRXToastTypePlain, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.toastView() && screen.toastView()->isVisible(); }));
    EXPECT_FALSE(screen.writeFailureNotice()->isVisible()) << "under the plain toast";
    EXPECT_TRUE(QTest::qWaitFor([&] { return isShown(screen); })) << "back when the plain toast's lifetime ends";
    screen.showToastWithMessage(text("no_network"), false, MRXToastTypePersistent, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.toastView() && screen.toastView()->isVisible(); }));
    EXPECT_FALSE(screen.writeFailureNotice()->isVisible()) << "under the persistent toast";
    screen.removeToastView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.toastView() == nullptr; }));
    EXPECT_TRUE(isShown(screen)) << "removing the toasts leaves the notice";

    ASSERT_TRUE(screen.writeFailureNotice()->dismissButton()->isVisible());
    QTest::mouseClick(screen.writeFailureNotice()->dismissButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.writeFailureNotice() == nullptr; })) << "dismissed";

    WriteFailure::report(QStringLiteral("/data/settings.ini"), QStringLiteral("No space left on device"));
    EXPECT_TRUE(isShown(screen)) << "the next failure is told again";
    WriteFailure::reportWritten();
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.writeFailureNotice() == nullptr; }))
        << "a write that went through ends it";
}

// The failure of a write made while one screen gives way to the next is shown on the next one.
TEST_F(WriteFailureNoticeTest, FailureDuringAScreenChangeIsShownOnTheScreenThatFollows)
{
    auto leaving = std::make_unique<CurrentRootScreen>(environment_);
    leaving->retire();
    WriteFailure::report(QStringLiteral("/data/settings.ini"), QStringLiteral("No space left on device"));
    leaving.reset();
    CurrentRootScreen following(environment_);
    EXPECT_TRUE(isShown(following));
}
