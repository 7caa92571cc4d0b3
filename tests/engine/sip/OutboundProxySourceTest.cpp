#include "engine/sip/OutboundProxySource.h"

#include <gtest/gtest.h>

namespace {

struct ViaCase {
    const char *name;
    const char *via;
    bool fromProxy;
};

class OutboundProxySourceTest : public ::testing::TestWithParam<ViaCase> { };

TEST_P(OutboundProxySourceTest, TellsTheProxyByTheSourceTheStackStamped)
{
    const OutboundProxySource proxy(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(proxy.sentBy(QString::fromLatin1(GetParam().via)), GetParam().fromProxy);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutboundProxySourceTest,
    ::testing::Values(
        ViaCase{"ProxyWithoutRport", "SIP/2.0/UDP 127.0.0.1:7000;branch=z9hG4bK1;received=127.0.0.1", true},
        ViaCase{"ProxyOverTcp", "SIP/2.0/TCP 127.0.0.1:7000;branch=z9hG4bK1;received=127.0.0.1", true},
        ViaCase{"ProxyWithItsPortStamped", "SIP/2.0/UDP 127.0.0.1:7000;rport=7000;branch=z9hG4bK1;received=127.0.0.1",
                true},
        ViaCase{"ProxyPortClaimedFromAnotherPort", "SIP/2.0/UDP 127.0.0.1:7000;rport=5999;received=127.0.0.1", false},
        ViaCase{"ProxyAddressClaimedFromAnotherHost", "SIP/2.0/UDP 127.0.0.1:7000;branch=z9hG4bK1;received=10.0.0.5",
                false},
        ViaCase{"NothingStamped", "SIP/2.0/UDP 127.0.0.1:7000;branch=z9hG4bK1", false},
        ViaCase{"DefaultPort", "SIP/2.0/UDP 127.0.0.1;branch=z9hG4bK1;received=127.0.0.1", false},
        ViaCase{"NotAVia", "hello;received=127.0.0.1", false}, ViaCase{"Empty", "", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OutboundProxySource, WithoutAProxyNoSenderIsTheProxy)
{
    EXPECT_FALSE(OutboundProxySource().sentBy(QStringLiteral("SIP/2.0/UDP 127.0.0.1:7000;received=127.0.0.1")));
}

TEST(OutboundProxySource, TakesTheProxyPortItIsGiven)
{
    const OutboundProxySource proxy(QStringLiteral("127.0.0.1"), 5072);
    EXPECT_TRUE(proxy.sentBy(QStringLiteral("SIP/2.0/UDP 127.0.0.1:5072;rport=5072;received=127.0.0.1")));
    EXPECT_FALSE(proxy.sentBy(QStringLiteral("SIP/2.0/UDP 127.0.0.1:7000;received=127.0.0.1")));
}

} // namespace
