#include "engine/registration/MRXMWIProvider.h"

#include "base/NotificationCenter.h"
#include "support/CaseName.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

const QString kBadgeCount = "kVoicemailBadgeCountDidChange";

struct NoticeCase {
    const char *what;
    MessageSummaryDictionary notice;
    std::optional<QString> expected;
};

void PrintTo(const NoticeCase &row, std::ostream *out)
{
    *out << row.what;
}

class MRXMWIProviderTest : public testing::TestWithParam<NoticeCase> {
protected:
    void SetUp() override
    {
        NotificationCenter::defaultCenter().addObserver(&observer, kBadgeCount,
                                                        [this](const Notification &n) { posted.push_back(n.object); });
        provider.setUnreadMessage(QStringLiteral("5")); // a previous notice's count is always replaced
    }

    QObject observer;
    std::vector<QVariant> posted;
    MRXMWIProvider provider;
};

TEST_P(MRXMWIProviderTest, KeepsAndAnnouncesTheUnreadCount)
{
    EXPECT_TRUE(provider.didRecieveMWInfo(GetParam().notice)) << "answers the message";

    EXPECT_EQ(provider.unreadMessage(), GetParam().expected);
    ASSERT_EQ(posted.size(), 1u);
    if (GetParam().expected)
        EXPECT_EQ(posted.front(), QVariant(*GetParam().expected));
    else
        EXPECT_FALSE(posted.front().isValid()) << "posted with no object";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MRXMWIProviderTest,
    testing::Values(
        NoticeCase{"new, old and urgent counts", {{"Messages-Waiting", "yes"}, {"Voice-Message", "2/8 (0/2)"}}, "2"},
        NoticeCase{"none waiting", {{"Messages-Waiting", "no"}, {"Voice-Message", "0/0"}}, "0"},
        NoticeCase{"no voice message line", {{"Messages-Waiting", "yes"}}, std::nullopt},
        NoticeCase{"empty notice", {}, std::nullopt}, NoticeCase{"a bare number", {{"Voice-Message", "7"}}, "7"},
        NoticeCase{"leading blanks", {{"Voice-Message", "  3/4"}}, "3"},
        NoticeCase{"not a number is kept as it is", {{"Voice-Message", "abc/3"}}, "abc"},
        NoticeCase{"empty value", {{"Voice-Message", ""}}, std::nullopt},
        NoticeCase{"only separators", {{"Voice-Message", " / "}}, std::nullopt}),
    CaseName());

TEST(MRXMWIProvider, HasNoCountBeforeTheFirstNotice)
{
    EXPECT_FALSE(MRXMWIProvider().unreadMessage());
}

} // namespace
