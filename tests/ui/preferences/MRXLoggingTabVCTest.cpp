/*
 * Tests the logging preferences tab. A parameter table checks how a stored application mask maps
 * to the application combo's index. The fixture tests build the tab over a real CoreAssembly
 * inside a TempDataFolder. They check the defaults, that a chosen level is written to UserDefaults
 * and put into Log at once, that a newly built tab reads the stored choices back, and that a
 * stored SIP level outside the combo's range is shown clamped.
 */
#include "ui/preferences/MRXLoggingTabVC.h"
#include "assembly/CoreAssembly.h"
#include "base/Log.h"
#include "base/StringTable.h"
#include "base/UserDefaults.h"
#include "engine/sip/SipLogWriter.h"
#include "support/TempDataFolder.h"

#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One row of the mask table: a readable case name, the value as stored (empty, a number, or text
// read back), and the combo index expected for it.
struct StoredMaskCase {
    const char *name;
    QVariant stored;
    int index;
};

class ApplicationMaskToIndex : public ::testing::TestWithParam<StoredMaskCase> { };

TEST_P(ApplicationMaskToIndex, ShowsTheStoredMask)
{
    EXPECT_EQ(MRXLoggingTabVC::applicationIndexForStoredMask(GetParam().stored), GetParam().index);
}

// Indexes 0 to 4 hold the masks 1, 3, 7, 15 and 31, each the one before with one more bit set, and
// index 5 is -1 for all. Nothing stored also shows all, while a number that is not one of these
// (12) and text that is not a number ("loud") both fall back to index 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ApplicationMaskToIndex,
    ::testing::Values(StoredMaskCase{"nothing stored shows all", QVariant(), 5}, StoredMaskCase{"all", QVariant(-1), 5},
                      StoredMaskCase{"all read back from the file as text", QVariant("-1"), 5},
                      StoredMaskCase{"error", QVariant(1), 0}, StoredMaskCase{"warning", QVariant(3), 1},
                      StoredMaskCase{"info", QVariant(7), 2}, StoredMaskCase{"debug", QVariant(15), 3},
                      StoredMaskCase{"verbose", QVariant(31), 4},
                      StoredMaskCase{"an unknown mask shows error", QVariant(12), 0},
                      StoredMaskCase{"not a number shows error", QVariant("loud"), 0}),
    [](const auto &info) {
        // gtest parameter names may hold only letters, digits and underscores, so every other
        // character becomes '_'; "nothing stored shows all" becomes "nothing_stored_shows_all".
        std::string name = info.param.name;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// The tab over the program's real core: choices are stored and applied at once.
class MRXLoggingTabVCTest : public ::testing::Test {
protected:
    // Declared before core_, so it is built first and destroyed last, around the core's whole
    // life.
    TempDataFolder data_;
    CoreAssembly core_;
};

TEST_F(MRXLoggingTabVCTest, ShowsTheDefaultsWhenNothingIsStored)
{
    MRXLoggingTabVC tab(core_.logManager(), core_.sipManager());
    // With nothing stored, the application combo shows all (index 5) and the SIP combo shows
    // debug.
    EXPECT_EQ(tab.appLogLevel()->currentText(), StringTable::text("all"));
    EXPECT_EQ(tab.sipLogLevel()->currentText(), StringTable::text("debug"));
    // Six application entries (error, warning, info, debug, verbose, all) and seven SIP levels,
    // indexes 0 to 6.
    EXPECT_EQ(tab.appLogLevel()->count(), 6);
    EXPECT_EQ(tab.sipLogLevel()->count(), 7);
    EXPECT_FALSE(tab.appLogLevel()->accessibleName().isEmpty());
}

TEST_F(MRXLoggingTabVCTest, AChoiceIsStoredAndAppliedAtOnce)
{
    MRXLoggingTabVC tab(core_.logManager(), core_.sipManager());
    tab.show();
    struct Choice {
        int index;
        qint64 stored;
    };
    // Each choice pairs an index with the value it must store and put in force; index 5 stores -1,
    // which the uint32 cast compares as 0xFFFFFFFF.
    for (const Choice &c : {Choice{4, 31}, Choice{0, 1}, Choice{5, -1}}) {
        tab.appLogLevel()->setFocus();
        // The current index is first moved away from the chosen one, so the stored value can come
        // only from the index that the activated signal carries.
        tab.appLogLevel()->setCurrentIndex(c.index == 0 ? 1 : 0);
        emit tab.appLogLevel()->activated(c.index);
        EXPECT_EQ(UserDefaults::value("ApplicationLogLevel").toLongLong(), c.stored);
        EXPECT_EQ(Log::mask(), std::uint32_t(c.stored));
    }
    // For SIP the stored value is the combo index itself; 6 is the last of its seven entries.
    emit tab.sipLogLevel()->activated(6);
    EXPECT_EQ(UserDefaults::value("SipLogLevel").toInt(), 6);
}

TEST_F(MRXLoggingTabVCTest, ReopenedItShowsWhatWasChosen)
{
    {
        MRXLoggingTabVC tab(core_.logManager(), core_.sipManager());
        emit tab.appLogLevel()->activated(2);
        emit tab.sipLogLevel()->activated(1);
    }
    MRXLoggingTabVC reopened(core_.logManager(), core_.sipManager());
    EXPECT_EQ(reopened.appLogLevel()->currentIndex(), 2);
    EXPECT_EQ(reopened.sipLogLevel()->currentIndex(), 1);
}

TEST_F(MRXLoggingTabVCTest, AStoredSipLevelOutOfRangeShowsTheLevelInForce)
{
    // Each pair is a stored SIP level and the index shown: 9 shows as 6 and -3 as 0, the nearest
    // ends of 0 to 6, while an in-range 3 shows as itself.
    for (const auto &[stored, shown] : {std::pair{9, 6}, std::pair{-3, 0}, std::pair{3, 3}}) {
        UserDefaults::setValue("SipLogLevel", stored);
        MRXLoggingTabVC tab(core_.logManager(), core_.sipManager());
        EXPECT_EQ(tab.sipLogLevel()->currentIndex(), shown) << stored;
    }
}

} // namespace
