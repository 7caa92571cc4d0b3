#include "support/KeyringWait.h"

#include <QtTest/QTest>

namespace KeyringWait {

namespace {

constexpr int kLongestWaitMs = 30000;

PQKeychain::Answer answerTo(const std::function<void(QObject *, PQKeychain::Reply)> &call)
{
    QObject context;
    std::optional<PQKeychain::Answer> answer;
    call(&context, [&answer](const PQKeychain::Answer &given) { answer = given; });
    (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, kLongestWaitMs);
    return answer.value_or(PQKeychain::Answer{{}, {QStringLiteral("test"), -1, QStringLiteral("no answer"), {}}});
}

} // namespace

PQKeychain::Answer password(const QString &service, const QString &account)
{
    return answerTo([&](QObject *context, PQKeychain::Reply reply) {
        PQKeychain::passwordForService(service, account, context, std::move(reply));
    });
}

PQKeychain::Answer store(const QString &password, const QString &service, const QString &account)
{
    return answerTo([&](QObject *context, PQKeychain::Reply reply) {
        PQKeychain::setPassword(password, service, account, context, std::move(reply));
    });
}

PQKeychain::Answer remove(const QString &service, const QString &account)
{
    return answerTo([&](QObject *context, PQKeychain::Reply reply) {
        PQKeychain::deletePasswordForService(service, account, context, std::move(reply));
    });
}

bool save(const TOSSOUserInfo &record)
{
    std::optional<bool> saved;
    record.save([&saved](bool done) { saved = done; });
    (void)QTest::qWaitFor([&saved] { return saved.has_value(); }, kLongestWaitMs);
    return saved.value_or(false);
}

std::optional<TOSSOUserInfo> savedRecord()
{
    QObject context;
    std::optional<std::optional<TOSSOUserInfo>> restored;
    TOSSOUserInfo::restore(&context, [&restored](const TOSSOUserInfo::Restored &answer) { restored = answer.record; });
    (void)QTest::qWaitFor([&restored] { return restored.has_value(); }, kLongestWaitMs);
    return restored.value_or(std::nullopt);
}

} // namespace KeyringWait
