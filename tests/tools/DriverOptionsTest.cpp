#include "DriverOptions.h"

#include <gtest/gtest.h>

namespace {

std::optional<DriverOptions> parse(QStringList arguments, QString *problem)
{
    arguments.prepend("driver");
    return DriverOptions::parse(arguments, problem);
}

} // namespace

TEST(DriverOptions, PasswordSignInWithEveryOption)
{
    QString problem;
    const auto options = parse({"--office-host", "localhost", "--email", "a@b.test", "--password", "pw", "--account",
                                "acme", "--data-dir", "/tmp/d", "--ca-file", "/tmp/ca.pem", "--sip-port", "5070",
                                "--accounts-url", "https://localhost"},
                               &problem);
    ASSERT_TRUE(options) << problem.toStdString();
    EXPECT_EQ(options->officeHost, "localhost");
    EXPECT_EQ(options->email, "a@b.test");
    EXPECT_EQ(options->password, "pw");
    EXPECT_EQ(options->account, "acme");
    EXPECT_EQ(options->dataDir, "/tmp/d");
    EXPECT_EQ(options->caFile, "/tmp/ca.pem");
    EXPECT_EQ(options->sipPort, 5070);
    EXPECT_EQ(options->accountsUrl, "https://localhost");
    EXPECT_FALSE(options->signsInWithToken());
}

TEST(DriverOptions, TokenSignInDefaultsToPort5060)
{
    QString problem;
    const auto options = parse({"--token", "abc"}, &problem);
    ASSERT_TRUE(options) << problem.toStdString();
    EXPECT_TRUE(options->signsInWithToken());
    EXPECT_EQ(options->sipPort, 5060);
}

TEST(DriverOptions, RefusesWhatCannotSignIn)
{
    const QList<QStringList> cases{
        {},
        {"--email", "a@b.test", "--password", "pw"},
        {"--email", "a@b.test", "--password", "pw", "--account", "acme", "--token", "abc"},
        {"--token", "abc", "--sip-port", "0"},
        {"--token", "abc", "--sip-port", "70000"},
        {"--token", "abc", "--sip-port", "five"},
        {"--token", "abc", "stray"},
        {"--token", "abc", "--unknown"},
    };
    for (const QStringList &arguments : cases) {
        QString problem;
        EXPECT_FALSE(parse(arguments, &problem)) << arguments.join(' ').toStdString();
        EXPECT_FALSE(problem.isEmpty()) << arguments.join(' ').toStdString();
    }
}
