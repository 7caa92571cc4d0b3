#include "base/StringTable.h"
#include "signin/MRXErrorHandler.h"
#include "signin/MRXPJSIPErrorHandler.h"
#include "signin/kazoo/RestError.h"

#include <gtest/gtest.h>

namespace {

const QString kDefault = QStringLiteral("Something went wrong, please try again in sometime");
const QString kNoNetwork = QStringLiteral("Unable to reach internet, please check your connectivity!");

struct Case {
    VendorType vendor;
    int module;
    std::optional<qint64> code; // none: no error at all
    QString title;
    QString message;
};

} // namespace

TEST(ErrorHandler, TitleAndMessageByVendorModuleAndCode)
{
    const int auth = static_cast<int>(KazooErrorModuleType::sipAuthTokenRequest);
    const int realm = static_cast<int>(KazooErrorModuleType::sipReamRequest);
    const int device = static_cast<int>(KazooErrorModuleType::sipDeviceIdRequest);
    const int credentials = static_cast<int>(KazooErrorModuleType::sipCredentials);
    const int registration = static_cast<int>(PJSIPErrorModuleType::registrationError);
    const QList<Case> cases = {
        {VendorType::Kazoo, auth, 401, "Error", "Invalid username or password"},
        {VendorType::Kazoo, realm, 401, "Error", kDefault},
        {VendorType::Kazoo, realm, 100, "Network Error", kNoNetwork},
        {VendorType::Kazoo, 0, 100, "Error", kDefault},
        {VendorType::Kazoo, auth, std::nullopt, "Error", kDefault},
        {VendorType::Kazoo, device, 5002, "Error", "No softphone configuration found. Please contact administrator."},
        {VendorType::Kazoo, device, 5001, "Error", "No device details found. Please contact administrator."},
        {VendorType::Kazoo, credentials, 5002, "Error", kDefault},
        {VendorType::Kazoo, credentials, 5001, "Error",
         "Error while fetching SIP login credentials. Please contact administrator."},
        {VendorType::Kazoo, auth, 404, "Error", "Page not found"},
        {VendorType::Kazoo, auth, 402, "Error", kDefault},
        {VendorType::Kazoo, auth, 580, "Error", "Server not reachable, please try again later"},
        {VendorType::Kazoo, auth, 581, "Error", kDefault},
        {VendorType::Kazoo, auth, -1001, "Error", "The request timed out"},
        {VendorType::Kazoo, auth, -1003, "Error", "Unable to reach specified server, please try again later"},
        {VendorType::Kazoo, 42, 401, "Error", kDefault},
        {VendorType::PJSIP, registration, 403, "Error", "Access denied"},
        {VendorType::PJSIP, registration, 100, "Network Error", kNoNetwork},
        {VendorType::PJSIP, 2, 403, "Error", kDefault},
        {VendorType::Others, auth, 100, "Error", kDefault},
        {VendorType::Others, auth, 401, "Error", kDefault},
    };
    for (const Case &c : cases) {
        const std::optional<Error> error
            = c.code ? std::optional<Error>(RestError::make(RestError::kRestDomain, *c.code)) : std::nullopt;
        const auto texts = MRXErrorHandler::titleAndMessage(error ? &*error : nullptr, c.vendor, c.module);
        EXPECT_EQ(texts.title, c.title) << c.module << " " << c.code.value_or(0);
        EXPECT_EQ(texts.message, c.message) << c.module << " " << c.code.value_or(0);
    }
}

TEST(ErrorHandler, MessageForCodeCoversTheTableEdges)
{
    const QList<QPair<qint64, QString>> cases = {
        {200, "Operation successful"},
        {201, "Operation successful"},
        {202, kDefault},
        {403, "Access denied"},
        {408, "The request timed out"},
        {499, kDefault},
        {500, "Server not reachable, please try again later"},
        {-1, kDefault},
    };
    for (const auto &[code, message] : cases)
        EXPECT_EQ(MRXErrorHandler::messageForCode(code), message) << code;
}

TEST(ErrorHandler, RawValuesParseExactly)
{
    EXPECT_EQ(ErrorSourceTypes::vendorFromRawValue("PJSIP"), VendorType::PJSIP);
    EXPECT_EQ(ErrorSourceTypes::vendorFromRawValue("kazoo"), std::nullopt);
    EXPECT_EQ(ErrorSourceTypes::kazooModuleFromRawValue(7), KazooErrorModuleType::voicemailBox);
    EXPECT_EQ(ErrorSourceTypes::kazooModuleFromRawValue(8), std::nullopt);
    EXPECT_EQ(ErrorSourceTypes::pjsipModuleFromRawValue(4), PJSIPErrorModuleType::mediaError);
    EXPECT_EQ(ErrorSourceTypes::pjsipModuleFromRawValue(-1), std::nullopt);
}

TEST(ErrorHandler, SipErrorTexts)
{
    for (const long code : {481, 486, 487, 500, 502, 503, 504, 600, 603, 604, 606}) {
        const QString key = QStringLiteral("sip_error_%1").arg(code);
        ASSERT_TRUE(StringTable::contains(key)) << code;
        EXPECT_EQ(MRXPJSIPErrorHandler::sipErrorMessageForStatus(code), StringTable::text(key));
    }
    EXPECT_EQ(MRXPJSIPErrorHandler::sipErrorMessageForStatus(488), StringTable::text("error") + "(488)");
    EXPECT_EQ(MRXPJSIPErrorHandler::sipErrorMessageForStatus(0), StringTable::text("error") + "(0)");
}
