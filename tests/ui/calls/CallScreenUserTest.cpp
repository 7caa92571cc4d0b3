/*
 * Checks that createUserWithDisplayName falls back to the number for display name and extension,
 * and to "outgoing" for the call type, when these are left empty.
 */
#include "ui/calls/CallScreenUser.h"

#include <gtest/gtest.h>

TEST(CallScreenUser, FallsBackToTheNumberAndOutgoing)
{
    // The call type is the fourth argument, as the named case below shows.
    const User unnamed = CallScreenUser::createUserWithDisplayName({}, "+4930123", {}, {});
    EXPECT_EQ(unnamed.displayName, "+4930123");
    EXPECT_EQ(unnamed.extension, "+4930123");
    EXPECT_EQ(unnamed.callType, "outgoing");

    const User named = CallScreenUser::createUserWithDisplayName("Ada", "201", {}, "incoming");
    EXPECT_EQ(named.displayName, "Ada");
    EXPECT_EQ(named.callType, "incoming");
}
