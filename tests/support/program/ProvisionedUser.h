#pragma once

#include <QString>

// What the fake Kazoo server provisions for the user the program tests sign in as, and what the
// login form is given for that user.
namespace ProvisionedUser {

inline const QString kEmail = QStringLiteral("e2e@example.test");
inline const QString kPassword = QStringLiteral("Pw-e2e-Secret-77");
inline const QString kAccountText = QStringLiteral("acme:localhost");
inline const QString kSipUser = QStringLiteral("alice_sip");
inline const QString kSipPassword = QStringLiteral("s3cret");
inline const QString kRealm = QStringLiteral("127.0.0.1");
inline const QString kDisplayName = QStringLiteral("Alice Doe");

} // namespace ProvisionedUser
