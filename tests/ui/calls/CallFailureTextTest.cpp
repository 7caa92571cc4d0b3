/*
 * Checks that statuses with their own string-table entry map to that text, while any other status,
 * here 499, falls back to the general call-failed text with the number filled in, and that no
 * result is an "error(" form or a raw key.
 */
#include "ui/calls/CallFailureText.h"
#include "base/StringTable.h"

#include <gtest/gtest.h>

TEST(CallFailureTextTest, EveryStatusIsASentenceNeverABareCode)
{
    const struct {
        int status;
        QString expected;
    } cases[] = {
        {404, StringTable::text("sip_error_404")},
        {480, StringTable::text("sip_error_480")},
        {486, StringTable::text("sip_error_486")},
        {488, StringTable::text("sip_error_488")},
        {499, StringTable::text("call_failed_with_status").arg(499)},
    };
    for (const auto &c : cases) {
        const QString shown = CallFailureText::forStatus(c.status);
        EXPECT_EQ(shown, c.expected) << c.status;
        EXPECT_FALSE(shown.startsWith(StringTable::text("error") + "(")) << shown.toStdString();
        EXPECT_FALSE(shown.contains("sip_error")) << "never a bare key";
    }
}
