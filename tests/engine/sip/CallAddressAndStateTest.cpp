#include "engine/sip/CallStateMapper.h"
#include "engine/sip/SipCallAddress.h"

#include <gtest/gtest.h>

namespace {

using S = linphone::Call::State;

struct StateCase {
    S library;
    std::optional<SipCallState::State> reported;
    const char *text;
};

class CallStateMapping : public ::testing::TestWithParam<StateCase> { };

TEST_P(CallStateMapping, FoldsLibraryStatesIntoTheSevenCallStates)
{
    const auto reported = CallStateMapper::stateFor(GetParam().library);
    EXPECT_EQ(reported, GetParam().reported);
    if (reported) {
        EXPECT_EQ(SipCallState::text(*reported), QLatin1String(GetParam().text));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CallStateMapping,
    ::testing::Values(StateCase{S::OutgoingInit, SipCallState::Calling, "CALLING"},
                      StateCase{S::OutgoingProgress, SipCallState::Calling, "CALLING"},
                      StateCase{S::IncomingReceived, SipCallState::Incoming, "INCOMING"},
                      StateCase{S::OutgoingRinging, SipCallState::Early, "EARLY"},
                      StateCase{S::OutgoingEarlyMedia, SipCallState::Early, "EARLY"},
                      StateCase{S::IncomingEarlyMedia, SipCallState::Early, "EARLY"},
                      StateCase{S::Connected, SipCallState::Confirmed, "CONFIRMED"},
                      StateCase{S::End, SipCallState::Disconnected, "DISCONNCTD"},
                      StateCase{S::Error, SipCallState::Disconnected, "DISCONNCTD"},
                      StateCase{S::StreamsRunning, std::nullopt, ""}, StateCase{S::Pausing, std::nullopt, ""},
                      StateCase{S::Paused, std::nullopt, ""}, StateCase{S::Resuming, std::nullopt, ""},
                      StateCase{S::Updating, std::nullopt, ""}, StateCase{S::UpdatedByRemote, std::nullopt, ""},
                      StateCase{S::PausedByRemote, std::nullopt, ""}, StateCase{S::Released, std::nullopt, ""}));

TEST(CallStateMapper, NamesTheStatesNoLibraryStateGives)
{
    EXPECT_EQ(SipCallState::text(SipCallState::Null), QLatin1String("NULL"));
    EXPECT_EQ(SipCallState::text(SipCallState::Connecting), QLatin1String("CONNECTING"));
}

struct AddressCase {
    const char *number;
    const char *domain;
    const char *uri; // empty: no address
};

class NumberAddress : public ::testing::TestWithParam<AddressCase> { };

TEST_P(NumberAddress, KeepsTheNumberInTheUserPartOfTheStoredDomain)
{
    const auto address
        = SipCallAddress::forNumber(QString::fromUtf8(GetParam().number), QString::fromUtf8(GetParam().domain));
    if (*GetParam().uri == '\0') {
        EXPECT_EQ(address, nullptr);
        return;
    }
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->asStringUriOnly(), GetParam().uri);
    // Read back, the whole number is still the user part and the host is the domain's.
    const auto parsed = linphone::Factory::get()->createAddress(address->asStringUriOnly());
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->getUsername(), GetParam().number);
    EXPECT_EQ(parsed->getDomain(), address->getDomain());
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberAddress,
    ::testing::Values(
        AddressCase{"1001", "realm.example.com", "sip:1001@realm.example.com"},
        AddressCase{"+4930123", "realm.example.com", "sip:+4930123@realm.example.com"},
        AddressCase{"*97", "127.0.0.1:5070", "sip:*97@127.0.0.1:5070"},
        AddressCase{"1001@evil.example.com", "realm.example.com", "sip:1001%40evil.example.com@realm.example.com"},
        AddressCase{"1001;transport=tcp?x=y", "realm.example.com", "sip:1001;transport=tcp?x=y@realm.example.com"},
        AddressCase{"", "realm.example.com", ""}, AddressCase{"1001", "", ""}, AddressCase{"1001", "user@host", ""}));

struct TransferCase {
    const char *destination;
    const char *uri;
};

class TransferAddress : public ::testing::TestWithParam<TransferCase> { };

TEST_P(TransferAddress, IsTheCleanedNumberAtTheStoredDomain)
{
    const auto address
        = SipCallAddress::forTransferTarget(QString::fromUtf8(GetParam().destination), QStringLiteral("r.example"));
    if (*GetParam().uri == '\0') {
        EXPECT_EQ(address, nullptr);
        return;
    }
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->asStringUriOnly(), GetParam().uri);
}

INSTANTIATE_TEST_SUITE_P(Table, TransferAddress,
                         ::testing::Values(TransferCase{"+1 (555) 123-4567", "sip:+15551234567@r.example"},
                                           TransferCase{"1002@evil.example;lr>", "sip:1002@r.example"},
                                           TransferCase{"*#9", "sip:*%239@r.example"}, TransferCase{"", ""},
                                           TransferCase{"sales", ""}));

} // namespace
