#include "engine/sip/DigestResponseMask.h"

#include "support/CaseName.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase {
    const char *what;
    const char *logged;
    const char *expected;
};

class DigestResponseMaskTest : public ::testing::TestWithParam<MaskCase> { };

} // namespace

TEST_P(DigestResponseMaskTest, MasksOnlyTheResponseOfAuthorizationHeaders)
{
    EXPECT_EQ(DigestResponseMask::masked(QString::fromUtf8(GetParam().logged)).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DigestResponseMaskTest,
    ::testing::Values(
        MaskCase{"register dump",
                 "channel [0x1]: message sent\nREGISTER sip:a SIP/2.0\r\nAuthorization: Digest realm=\"r\", "
                 "nonce=\"n1\", username=\"alice\", uri=\"sip:a\", response=\"0123456789abcdef0123456789abcdef\"\r\n"
                 "Content-Length: 0\r\n",
                 "channel [0x1]: message sent\nREGISTER sip:a SIP/2.0\r\nAuthorization: Digest realm=\"r\", "
                 "nonce=\"n1\", username=\"alice\", uri=\"sip:a\", response=\"********\"\r\nContent-Length: 0\r\n"},
        MaskCase{"proxy authorization any case and unquoted",
                 "proxy-AUTHORIZATION : Digest RESPONSE = abc123,nonce=\"x\"",
                 "proxy-AUTHORIZATION : Digest RESPONSE = \"********\",nonce=\"x\""},
        MaskCase{"folded header", "Authorization: Digest username=\"a\",\r\n\tresponse=\"ff00\"\r\nVia: x response=1",
                 "Authorization: Digest username=\"a\",\r\n\tresponse=\"********\"\r\nVia: x response=1"},
        MaskCase{"unterminated quote", "Authorization: Digest response=\"dead",
                 "Authorization: Digest response=\"********\""},
        MaskCase{"two headers in one dump",
                 "Authorization: Digest response=\"a\"\nProxy-Authorization: Digest response=\"b\"",
                 "Authorization: Digest response=\"********\"\nProxy-Authorization: Digest response=\"********\""},
        MaskCase{"other headers untouched", "WWW-Authenticate: Digest nonce=\"n\"\nX-Note: response=\"keep\"",
                 "WWW-Authenticate: Digest nonce=\"n\"\nX-Note: response=\"keep\""},
        MaskCase{"parameter that only ends in response", "Authorization: Digest myresponse=\"keep\"",
                 "Authorization: Digest myresponse=\"keep\""},
        MaskCase{"empty", "", ""}),
    CaseName());

// Masking keeps every line and masking twice changes nothing more.
TEST(DigestResponseMask, FuzzSeedsKeepTheirLinesAndMaskOnce)
{
    forEachFuzzSeed(QStringLiteral("sip-log"), [](const QByteArray &seed) {
        const QString text = QString::fromUtf8(seed);
        const QString masked = DigestResponseMask::masked(text);
        EXPECT_EQ(masked.count(QLatin1Char('\n')), text.count(QLatin1Char('\n')));
        EXPECT_EQ(DigestResponseMask::masked(masked), masked);
    });
}
